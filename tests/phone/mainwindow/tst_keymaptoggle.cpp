#include "BusServiceStub.h"
#include "MessageBoxAnswerer.h"
#include "MappedGame.h"
#include "PhoneWindowFixture.h"
#include "channels/PhoneEventSink.h"
#include "keymap/PanelKeyMappingFrame.h"
#include "keymap/SideFrame.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/SideDialog.h"
#include "keymap_editor/items/KmBaseMgr.h"
#include "mainwindow/AppKeymapRefresh.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowStates.h"
#include "mainwindow/ScriptBars.h"
#include "mainwindow/KeymapToggle.h"
#include "mainwindow/WindowLayout.h"
#include "mainwindow/WindowToolbar.h"
#include "video/RenderWidget.h"
#include "scripts/InputRecord.h"
#include "scripts/InputRecordDialog.h"
#include "startup/PhoneGlobals.h"
#include "widgets/RodeToolBar.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <memory>

// The key-mapping overlay's states from the toolbar and gamepad buttons, the
// side panel's room on the screen, the button's look and the once-per-run
// comparison of an app's mappings with the defaults.
class TestKeymapToggle : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void noOverlayBeforeTheInputStore();
    void buttonTogglesEditAndPanel();
    void buttonLeavesFullScreenFirst();
    void gamepadButton();
    void buttonLook_data();
    void buttonLook();
    void panelRoomOnTheScreen_data();
    void panelRoomOnTheScreen();
    void panelOpensBesideTheWindowShowingItsItems();
    void panelOpensWholeWhateverCameBefore_data();
    void panelOpensWholeWhateverCameBefore();
    void panelGivesBackTheWindowState_data();
    void panelGivesBackTheWindowState();
    void cancelWithoutAnEditAsksNothing_data();
    void cancelWithoutAnEditAsksNothing();
    void leavingGivesBackTheHintsShownBefore_data();
    void leavingGivesBackTheHintsShownBefore();
    void defaultsComparedOncePerApp();

private:
    MainWindow *window() const { return m_fixture->window.get(); }
    QWidget *keymapButton() const;

    std::unique_ptr<PhoneWindowFixture> m_fixture;
};

void TestKeymapToggle::init()
{
    m_fixture = std::make_unique<PhoneWindowFixture>();
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
}

void TestKeymapToggle::cleanup()
{
    PhoneEventSink::instance()->setReceiver(nullptr);
    gMainWindow = nullptr;
    InputRecord::getInstance()->setStatus(InputRecord::Idle);
    // Its panels serve the overlay of this test's window.
    delete SideDialog::instance();
    m_fixture.reset();
}

namespace {
// A game the default database maps, in a window at its normal size that is
// the program's own window, which the side dialog asks where to go; null
// when the game could not be shown.
MainWindow *showMappedGameNormally(PhoneWindowFixture &fixture, QString *why)
{
    fixture.window.reset();
    if (!showMappedGame(fixture, why))
        return nullptr;
    MainWindow *w = fixture.window.get();
    gMainWindow = w;
    w->adjustWindowGeometry(1);
    w->showNormalWindow();
    return w;
}

// A left click on a widget, handed to its top-level window as the desktop does.
void clickThroughItsWindow(QWidget *widget)
{
    QWidget *top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, widget->rect().center()));
}
} // namespace

QWidget *TestKeymapToggle::keymapButton() const
{
    return window()->toolbar()->shapeToolBar()->widgetForAction(window()->toolbar()->toolbarAction(QStringLiteral("actionKeymap")));
}

void TestKeymapToggle::noOverlayBeforeTheInputStore()
{
    QVERIFY(!window()->keyMappingWidget());
    window()->clickKeymap();
    window()->clickGamepadBtn();
    window()->keymapToggle()->applyKeyMappingState(true);
    QVERIFY(!window()->keyMappingWidget());
    window()->initialize();
    QVERIFY(window()->keyMappingWidget());
}

void TestKeymapToggle::buttonTogglesEditAndPanel()
{
    window()->initialize();
    KeyMappingWidget *overlay = window()->keyMappingWidget();
    QCOMPARE(overlay->mode(), 0);
    window()->clickKeymap();
    QCOMPARE(overlay->mode(), 1);
    QCOMPARE(SideDialog::instance()->currentPanelName(), QStringLiteral("PanelKeyMappingFrame"));
    // The button leaves edit mode; the docked panel goes with its own close button.
    window()->clickKeymap();
    QCOMPARE(overlay->mode(), 0);
    auto *close = SideDialog::instance()->findChild<QToolButton *>(QStringLiteral("side_close_button"));
    QVERIFY(close);
    close->click();
    QVERIFY(SideDialog::instance()->currentPanelName().isEmpty());
    QVERIFY(!SideDialog::instance()->isVisible());
}

void TestKeymapToggle::buttonLeavesFullScreenFirst()
{
    window()->initialize();
    window()->adjustWindowGeometry(1);
    window()->showNormalWindow();
    window()->clickFullscreen();
    QVERIFY(window()->isFullSrc());
    window()->clickKeymap();
    QVERIFY(!window()->isFullSrc());
    QCOMPARE(window()->keyMappingWidget()->mode(), 1);
}

void TestKeymapToggle::gamepadButton()
{
    window()->initialize();
    // The panel serves the name itself once made: make it before the stub takes it.
    SideDialog::instance()->addPanel(QStringLiteral("PanelKeyMappingFrame"));
    BusServiceStub bus({QStringLiteral("SELECT_JOY_OPERATE")});
    KeyMappingWidget *overlay = window()->keyMappingWidget();

    window()->clickGamepadBtn();
    QCOMPARE(overlay->mode(), 1);
    QCOMPARE(bus.count(QStringLiteral("SELECT_JOY_OPERATE")), 1);

    // In edit mode it does nothing.
    window()->clickGamepadBtn();
    QCOMPARE(overlay->mode(), 1);
    QCOMPARE(bus.count(QStringLiteral("SELECT_JOY_OPERATE")), 1);

    // Already the gamepad operator: the panel opens without the switch.
    window()->clickKeymap();
    overlay->setOperatorMode(1);
    window()->clickGamepadBtn();
    QCOMPARE(overlay->mode(), 1);
    QCOMPARE(bus.count(QStringLiteral("SELECT_JOY_OPERATE")), 1);
}

void TestKeymapToggle::buttonLook_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("status");
    QTest::newRow("mapping in use") << true << "using";
    QTest::newRow("off") << false << "notusing";
}

void TestKeymapToggle::buttonLook()
{
    QFETCH(bool, active);
    QFETCH(QString, status);
    window()->initialize();
    QVERIFY(keymapButton());
    window()->keymapToggle()->applyKeyMappingState(active);
    QCOMPARE(keymapButton()->property("status").toString(), status);
    if (active) {
        // Without key hints shown the overlay stays out of the way.
        QCOMPARE(window()->keyMappingWidget()->mode(), 0);
        QVERIFY(window()->keyMappingWidget()->isHidden());
    }

    // Mapping on without controls placed is not "in use".
    window()->modifyToolbarAndIme();
    QCOMPARE(keymapButton()->property("status").toString(), QStringLiteral("notusing"));
}

void TestKeymapToggle::panelRoomOnTheScreen_data()
{
    QTest::addColumn<int>("windowX");
    QTest::addColumn<int>("panelWidth");
    QTest::addColumn<bool>("recording");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<bool>("shrinks");
    QTest::newRow("room on the right") << 40 << 100 << false << false << false;
    QTest::newRow("panel would stick out") << 500 << 200 << false << true << false;
    QTest::newRow("window left of the screen") << -30 << 100 << false << true << false;
    QTest::newRow("too wide with the panel") << 0 << 700 << false << true << true;
    QTest::newRow("recording holds the window") << 500 << 200 << true << false << false;
}

void TestKeymapToggle::panelRoomOnTheScreen()
{
    QFETCH(int, windowX);
    QFETCH(int, panelWidth);
    QFETCH(bool, recording);
    QFETCH(bool, moves);
    QFETCH(bool, shrinks);
    window()->initialize();
    window()->adjustWindowGeometry(1);
    window()->showNormalWindow();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    window()->move(area.x() + windowX, area.y() + 20);
    const QRect before = window()->geometry();
    if (recording)
        emit window()->scriptBars()->inputRecordDialog()->showTitleBarButtons();
    SideDialog *side = SideDialog::instance();
    // The dialog takes the width of the panel it shows.
    side->addPanel(QStringLiteral("PanelKeyMappingFrame"));
    side->panel(QStringLiteral("PanelKeyMappingFrame"))->setFixedWidth(panelWidth);
    side->resize(panelWidth, 300);
    side->show();

    window()->clickKeymap();

    const QRect after = window()->geometry();
    QCOMPARE(after != before, moves);
    QCOMPARE(after.width() < before.width(), shrinks);
    QCOMPARE(window()->windowStates()->savedWindowRect() == before, moves);
    if (moves) {
        QVERIFY(after.x() >= area.x());
        // A docked panel lies over the toolbar.
        const int covered = side->hasVisibleDockedPanel() ? window()->toolbar()->shapeToolBar()->width() : 0;
        if (!shrinks)
            QVERIFY(after.x() + after.width() + panelWidth - covered <= area.x() + area.width());
    }
    if (shrinks) {
        QCOMPARE(after.x(), area.x());
    }
}

// "Keys" opens the panel as tall as the window, beside it and on the screen,
// with its items in view: not at the least size its layout allows.
void TestKeymapToggle::panelOpensBesideTheWindowShowingItsItems()
{
    window()->initialize();
    window()->adjustWindowGeometry(1);
    window()->showNormalWindow();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    window()->move(area.x() + 40, area.y() + 20);
    QVERIFY(QTest::qWaitForWindowExposed(window()));

    window()->clickKeymap();

    SideDialog *side = SideDialog::instance();
    QTRY_VERIFY(side->isVisible());
    const QRect panelRect = side->frameGeometry();
    const QRect windowRect = window()->frameGeometry();
    QVERIFY2(area.contains(panelRect), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(panelRect.x()).arg(panelRect.y())
                                                     .arg(panelRect.width()).arg(panelRect.height())));
    QCOMPARE(side->height(), window()->height());
    QCOMPARE(side->y(), window()->y());
    // Docked, it lies over the toolbar at the window's right edge.
    QCOMPARE(side->x(), windowRect.right() - window()->toolbar()->shapeToolBar()->width());
    auto *scroll = side->findChild<QAbstractScrollArea *>();
    QVERIFY(scroll);
    QVERIFY2(scroll->height() >= side->height() / 2, qPrintable(QString::number(scroll->height())));
}

namespace {
// The geometry a window had each time it was shown: what the window system
// maps it at.
class ShownGeometry : public QObject
{
public:
    QList<QRect> shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            shown << static_cast<QWidget *>(watched)->geometry();
        return false;
    }
};
} // namespace

void TestKeymapToggle::panelOpensWholeWhateverCameBefore_data()
{
    QTest::addColumn<QString>("before");
    for (const char *before : {"nothing", "a long time open", "a move", "a resize", "full screen and back",
                               "a phone switch", "an open and a cancel"})
        QTest::newRow(before) << QString::fromLatin1(before);
}

// "Keys" opens the panel at the window's height, beside it, on the screen,
// mapped there from the start rather than at its least size and resized
// after; Cancel without an edit closes it without asking to save.
void TestKeymapToggle::panelOpensWholeWhateverCameBefore()
{
    QFETCH(QString, before);
    // A game the default database maps: Cancel compares placed items with its stored scheme.
    QString why;
    MainWindow *w = showMappedGameNormally(*m_fixture, &why);
    QVERIFY2(w, qPrintable(why));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    w->move(area.x() + 40, area.y() + 20);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    KeyMappingWidget *overlay = w->keyMappingWidget();
    PhoneEventSink *sink = PhoneEventSink::instance();

    SideDialog *side = SideDialog::instance();
    ShownGeometry mapped;
    side->installEventFilter(&mapped);
    auto cancel = [side] {
        for (QPushButton *button : side->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Btn_Cancel") && button->isVisible()) {
                button->click();
                return true;
            }
        }
        return false;
    };

    if (before == QLatin1String("a long time open")) {
        // What comes on its own while the window stays open: the first
        // frame, the phone naming its app again.
        w->onFirstFrame();
        sink->post(PhoneEventSink::App);
        QCoreApplication::processEvents();
    } else if (before == QLatin1String("a move")) {
        w->move(area.x() + 100, area.y() + 10);
    } else if (before == QLatin1String("a resize")) {
        w->setFixedSize(w->width() * 9 / 10, w->height() * 9 / 10);
    } else if (before == QLatin1String("full screen and back")) {
        w->clickFullscreen();
        QVERIFY(w->isFullSrc());
        w->clickFullscreen();
        QVERIFY(!w->isFullSrc());
    } else if (before == QLatin1String("a phone switch")) {
        w->refreshAfterSwitch();
        w->onFirstFrame();
        sink->post(PhoneEventSink::App);
    } else if (before == QLatin1String("an open and a cancel")) {
        w->clickKeymap();
        QTRY_VERIFY(side->isVisible());
        QVERIFY(cancel());
        QTRY_VERIFY(!side->isVisible());
    }
    QTRY_COMPARE_WITH_TIMEOUT(overlay->mode(), 2, TestWaits::reply);
    mapped.shown.clear();

    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_Cancel"))});
    w->clickKeymap();
    QTRY_VERIFY(side->isVisible());
    QCOMPARE(overlay->mode(), 1);
    const QRect panelRect = side->frameGeometry();
    const QRect windowRect = w->frameGeometry();
    const QString where = QStringLiteral("panel %1,%2 %3x%4, window %5,%6 %7x%8")
                              .arg(panelRect.x()).arg(panelRect.y()).arg(panelRect.width()).arg(panelRect.height())
                              .arg(windowRect.x()).arg(windowRect.y()).arg(windowRect.width()).arg(windowRect.height());
    // Mapped once, at its full size already.
    QCOMPARE(mapped.shown.size(), 1);
    QCOMPARE(mapped.shown.first().size(), side->size());
    QVERIFY2(area.contains(panelRect), qPrintable(where));
    QVERIFY2(side->height() == w->height() && side->y() == w->y(), qPrintable(where));
    // Docked, it lies over the toolbar at the window's right edge.
    QVERIFY2(side->x() == windowRect.right() - w->toolbar()->shapeToolBar()->width(), qPrintable(where));

    QVERIFY(cancel());
    QTRY_VERIFY(!side->isVisible());
    QCOMPARE(answerer.answered(), 0);
    QCOMPARE(overlay->mode(), 2);
}

void TestKeymapToggle::panelGivesBackTheWindowState_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<bool>("atTheRightEdge");
    QTest::newRow("maximized") << true << false << false;
    QTest::newRow("moved aside") << false << false << true;
    QTest::newRow("maximized, moved aside") << true << false << true;
    QTest::newRow("full screen, moved aside") << false << true << true;
}

// The panel makes room for itself and Cancel gives the window back the state
// it had: maximized or full screen again, and from there back to the place
// it had before, where it goes at once when it was only moved aside.
void TestKeymapToggle::panelGivesBackTheWindowState()
{
    QFETCH(bool, maximized);
    QFETCH(bool, fullScreen);
    QFETCH(bool, atTheRightEdge);
    QString why;
    MainWindow *w = showMappedGameNormally(*m_fixture, &why);
    QVERIFY2(w, qPrintable(why));
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTRY_COMPARE(w->windowLayout()->appliedRotation(), 0);
    QWindow *native = w->windowHandle();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Against the right edge the panel has no room beside the window. Wholly
    // on the screen, where leaving full screen keeps it.
    w->move(atTheRightEdge ? area.x() + area.width() - w->width() - 10 : area.x() + 60,
            area.y() + qBound(0, area.height() - w->height(), 30));
    QTRY_COMPARE(native->geometry(), w->geometry());
    const QRect normal = w->geometry();

    const auto clickOn = clickThroughItsWindow;
    const auto maximizeButton = [w]() -> QWidget * {
        for (QToolButton *button : w->findChildren<QToolButton *>(QStringLiteral("maximize-button"))) {
            if (button->isVisible())
                return button;
        }
        return nullptr;
    };
    if (maximized) {
        QVERIFY(maximizeButton());
        clickOn(maximizeButton());
        QTRY_VERIFY(w->isMaximized() && native->geometry() == w->geometry());
    } else if (fullScreen) {
        w->clickFullscreen();
        QTRY_VERIFY(w->isFullSrc() && native->geometry() == w->geometry());
    }
    const QRect stateGeometry = w->geometry();
    QTRY_COMPARE(w->keyMappingWidget()->mode(), 2);

    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_Cancel"))});
    w->clickKeymap();
    SideDialog *side = SideDialog::instance();
    QTRY_VERIFY(side->isVisible());
    QVERIFY(!w->isMaximized() && !w->isFullSrc());
    QTRY_COMPARE(native->geometry(), w->geometry());
    const QString where = QStringLiteral("before %1,%2 %3x%4, with the panel %5,%6 %7x%8")
                              .arg(normal.x()).arg(normal.y()).arg(normal.width()).arg(normal.height())
                              .arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height());
    QVERIFY2(w->size() == normal.size() && w->y() == normal.y(), qPrintable(where));
    if (atTheRightEdge)
        QVERIFY2(w->x() < normal.x() && side->frameGeometry().right() <= area.right(), qPrintable(where));
    else
        QVERIFY2(w->x() == normal.x(), qPrintable(where));

    QPushButton *cancel = nullptr;
    for (QPushButton *button : side->findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("Btn_Cancel") && button->isVisible())
            cancel = button;
    }
    QVERIFY(cancel);
    clickOn(cancel);
    QTRY_VERIFY(!side->isVisible());
    QCOMPARE(w->isMaximized(), maximized);
    QCOMPARE(w->isFullSrc(), fullScreen);
    QTRY_COMPARE(native->geometry(), stateGeometry);
    QCOMPARE(w->geometry(), stateGeometry);

    if (maximized) {
        clickOn(maximizeButton());
        QTRY_VERIFY(!w->isMaximized());
    } else if (fullScreen) {
        w->clickFullscreen();
        QVERIFY(!w->isFullSrc());
    }
    QTRY_COMPARE(native->geometry(), normal);
    QCOMPARE(w->geometry(), normal);
}

void TestKeymapToggle::cancelWithoutAnEditAsksNothing_data()
{
    QTest::addColumn<QString>("game");
    QTest::addColumn<QString>("state");
    // The games the demo phones show, each in the window states it is met in.
    for (const char *game : {"com.example.game", "com.example.shooter", "com.example.arena"}) {
        for (const char *state : {"normal", "maximized", "full screen"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(game), QLatin1String(state))))
                << QString::fromLatin1(game) << QString::fromLatin1(state);
    }
}

// "Keys" on a phone showing a game the default database maps, and Cancel
// without an edit: the panel closes without asking to save, whichever scheme
// it was and whatever opening the panel did to the window.
void TestKeymapToggle::cancelWithoutAnEditAsksNothing()
{
    QFETCH(QString, game);
    QFETCH(QString, state);
    // The demo phones of the simulator are 1080 × 1920.
    m_fixture->info->phoneWidth = 1080;
    m_fixture->info->phoneHeight = 1920;
    m_fixture->window.reset();
    QString why;
    QVERIFY2(showMappedGame(*m_fixture, &why, game), qPrintable(why));
    MainWindow *w = window();
    gMainWindow = w;
    w->adjustWindowGeometry(1);
    w->showNormalWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    KeyMappingWidget *overlay = w->keyMappingWidget();
    if (state == QLatin1String("maximized")) {
        // From a window smaller than the screen: the panel restores it, and
        // the picture shrinks under the open editor.
        w->setFixedSize(w->width() * 3 / 4, w->height() * 3 / 4);
        QTRY_VERIFY_WITH_TIMEOUT(w->height() == w->minimumHeight(), TestWaits::reply);
        const int restoredWidth = overlay->renderRect().width();
        w->slotShowMaxRestore();
        QTRY_VERIFY_WITH_TIMEOUT(overlay->renderRect().width() > restoredWidth, TestWaits::reply);
    } else if (state == QLatin1String("full screen")) {
        w->clickFullscreen();
    }
    QTRY_COMPARE_WITH_TIMEOUT(overlay->mode(), 2, TestWaits::reply);
    const QSize pictureBefore = overlay->renderRect().size();

    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_Cancel"))});
    w->clickKeymap();
    SideDialog *side = SideDialog::instance();
    QTRY_VERIFY(side->isVisible());
    QCOMPARE(overlay->mode(), 1);
    if (state == QLatin1String("maximized"))
        QTRY_VERIFY_WITH_TIMEOUT(overlay->renderRect().width() < pictureBefore.width(), TestWaits::reply);
    const QString sizes = QStringLiteral("picture %1x%2, then %3x%4")
                              .arg(pictureBefore.width()).arg(pictureBefore.height())
                              .arg(overlay->renderRect().width()).arg(overlay->renderRect().height());
    QPushButton *cancel = nullptr;
    for (QPushButton *button : side->findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("Btn_Cancel") && button->isVisible())
            cancel = button;
    }
    QVERIFY(cancel);
    cancel->click();
    QTRY_VERIFY(!side->isVisible());
    QVERIFY2(answerer.answered() == 0, qPrintable(sizes));
    QCOMPARE(overlay->mode(), 2);
}

void TestKeymapToggle::leavingGivesBackTheHintsShownBefore_data()
{
    QTest::addColumn<int>("shownBefore");
    QTest::addColumn<QString>("leaving");
    QTest::addColumn<int>("shownAfter");
    // 0 keyboard hints, 1 gamepad hints.
    QTest::newRow("keyboard, Gamepad tab, Cancel") << 0 << QStringLiteral("Cancel") << 0;
    QTest::newRow("gamepad, Keyboard tab, Cancel") << 1 << QStringLiteral("Cancel") << 1;
    QTest::newRow("keyboard, Gamepad tab, the panel's close button") << 0 << QStringLiteral("close") << 0;
    // What is saved is shown from then on.
    QTest::newRow("keyboard, Gamepad tab, Save") << 0 << QStringLiteral("Save") << 1;
}

// The panel's other tab, then leaving it: Cancel or its close button give the
// window back the hints it showed before the panel opened; Save keeps the
// tab saved.
void TestKeymapToggle::leavingGivesBackTheHintsShownBefore()
{
    QFETCH(int, shownBefore);
    QFETCH(QString, leaving);
    QFETCH(int, shownAfter);
    QString why;
    MainWindow *w = showMappedGameNormally(*m_fixture, &why);
    QVERIFY2(w, qPrintable(why));
    QVERIFY(QTest::qWaitForWindowExposed(w));
    KeyMappingWidget *overlay = w->keyMappingWidget();
    // A pad plugged in: the panel offers its two tabs.
    overlay->joystickChanged(true, true);
    overlay->setOperatorMode(shownBefore);
    QTRY_COMPARE(overlay->mode(), 2);
    QTRY_VERIFY(overlay->isVisible());
    RenderWidget *render = w->renderWidget();
    KmBaseMgr *jump = overlay->itemById(1);
    QVERIFY(jump);
    const QPoint hint = jump->center();
    const QRgb hintsBefore = render->grab().toImage().pixel(hint);

    // An edit box, if one asks, is answered without saving.
    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_Cancel"))});
    clickThroughItsWindow(keymapButton());
    SideDialog *side = SideDialog::instance();
    QTRY_VERIFY(side->isVisible());
    auto *panel = qobject_cast<PanelKeyMappingFrame *>(side->panel(QStringLiteral("PanelKeyMappingFrame")));
    QVERIFY(panel);
    QPushButton *otherTab = shownBefore == 0 ? panel->joyModeButton() : panel->keyModeButton();
    QTRY_VERIFY(otherTab->isVisible());
    clickThroughItsWindow(otherTab);
    QCOMPARE(overlay->operatorMode(), 1 - shownBefore);

    if (leaving == QLatin1String("close")) {
        auto *close = side->findChild<QToolButton *>(QStringLiteral("side_close_button"));
        QVERIFY(close);
        clickThroughItsWindow(close);
    } else {
        clickThroughItsWindow(leaving == QLatin1String("Save") ? panel->saveButton() : panel->cancelButton());
    }
    QTRY_VERIFY(!side->isVisible());
    QCOMPARE(overlay->operatorMode(), shownAfter);
    QTRY_COMPARE(overlay->mode(), 2);
    if (shownAfter == shownBefore)
        QTRY_COMPARE(render->grab().toImage().pixel(hint), hintsBefore);
}

void TestKeymapToggle::defaultsComparedOncePerApp()
{
    QStringList compared;
    QStringList updated;
    int answer = 1;
    AppKeymapRefresh refresh(
        [&](const QString &package, QString *version) {
            compared << package + QLatin1Char('@') + *version;
            return answer;
        },
        [&](const QString &package, const QString &table, const QString &defaultTable) {
            updated << package + QLatin1Char(':') + table + QLatin1Char(':') + defaultTable;
            return 0;
        });
    auto bringToFront = [&](const QString &package, const QString &configPackage) {
        if (refresh.markFirstTime(package))
            refresh.compareAndUpdate(configPackage);
    };
    bringToFront(QStringLiteral("com.game.one"), QStringLiteral("com.game"));
    bringToFront(QStringLiteral("com.game.one"), QStringLiteral("com.game"));
    answer = 0;
    bringToFront(QStringLiteral("com.game.two"), QStringLiteral("com.game.two"));
    QCOMPARE(compared, (QStringList{"com.game@1.0", "com.game.two@1.0"}));
    QCOMPARE(updated, QStringList{"com.game:keymappings:keymappings"});

    // The window keeps its list for the whole run.
    window()->initialize();
    window()->keymapToggle()->refreshAppKeyMappings(QStringLiteral("com.game.three"));
    window()->keymapToggle()->refreshAppKeyMappings(QStringLiteral("com.game.three"));
    QCOMPARE(AppKeymapRefresh::instance().refreshedPackages().count(QStringLiteral("com.game.three")), 1);
}

QTEST_MAIN(TestKeymapToggle)
#include "tst_keymaptoggle.moc"
