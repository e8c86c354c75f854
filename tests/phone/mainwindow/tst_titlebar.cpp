#include "PhoneWindowFixture.h"
#include "channels/GuestCommands.h"
#include "common/SynchronizerManager.h"
#include "config/CustomConfig.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "config/VMInfo.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowMenu.h"
#include "mainwindow/WindowTitleBar.h"
#include "mainwindow/WindowToolbar.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeTitleWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QWidgetAction>
#include <QLayout>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <memory>

// The title bar's items, the quality text, the delay with its level and the
// toolbar toggle's state.
class TestTitleBar : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void resolutionText_data();
    void resolutionText();
    void delayLevels_data();
    void delayLevels();
    void itemsAndTheirFirstState();
    void syncSourceHasNoHoverEffect();
    void toolbarToggleFollowsTheOpenState();
    void minimizeButtonLosesItsHoverWithTheWindow();
    void delayShowsWheneverTheDrawnBarHasRoom();
    void syncStateStaysWholeAndTheNameGivesWayFirst();
    void nameIsCutOnlyWithNoItemLeftToHide_data();
    void nameIsCutOnlyWithNoItemLeftToHide();
    void windowMenuEntries_data();
    void windowMenuEntries();
    void windowMenuOpensUnderItsButtonAgainAndAgain();
    void copyButtonTakesThePhoneId();

private:
    QWidget *titleChild(const QString &name) const;

    std::unique_ptr<PhoneWindowFixture> m_fixture;
    VMInfo *m_info = nullptr;
    };

void TestTitleBar::init()
{
    m_fixture = std::make_unique<PhoneWindowFixture>();
    m_info = m_fixture->info.get();
    gLastDelayMs = 0;
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
}

void TestTitleBar::cleanup()
{
    m_fixture.reset();
}

QWidget *TestTitleBar::titleChild(const QString &name) const
{
    // The frame's own hidden buttons share some names: take the shown one.
    QWidget *found = nullptr;
    for (QWidget *w : m_fixture->window->findChildren<QWidget *>(name)) {
        if (!w->isHidden() || !found)
            found = w;
    }
    return found;
}

void TestTitleBar::resolutionText_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing") << QVariant() << "Btn_HD";
    QTest::newRow("1") << QVariant(1) << "Btn_FHD";
    QTest::newRow("3") << QVariant(3) << "Btn_SD";
    QTest::newRow("4") << QVariant(4) << "Btn_Fluent";
    QTest::newRow("0") << QVariant(0) << "Btn_Auto";
    QTest::newRow("5") << QVariant(5) << "Btn_Auto";
    QTest::newRow("no number") << QVariant("high") << "Btn_Auto";
}

void TestTitleBar::resolutionText()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, text);
    if (stored.isValid())
        RodeConfig::getInstance()->setRodeConfig(QStringLiteral("preference"), QStringLiteral("select_res"), stored);
    QCOMPARE(m_fixture->window->windowTitleBar()->resolutionLabelText(), text);
}

void TestTitleBar::delayLevels_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");
    QTest::newRow("99") << 99 << 0 << "99ms";
    QTest::newRow("100") << 100 << 1 << "100ms";
    QTest::newRow("299") << 299 << 1 << "299ms";
    QTest::newRow("300") << 300 << 2 << "300ms";
    QTest::newRow("above 500 shows 500") << 720 << 2 << "500ms";
    QTest::newRow("negative") << -5 << 0 << "-5ms";
}

void TestTitleBar::delayLevels()
{
    QFETCH(int, ms);
    QFETCH(int, level);
    QFETCH(QString, text);
    m_fixture->window->updateConnectSpeed(ms);
    auto *label = m_fixture->window->findChild<QLabel *>(QStringLiteral("delay-label"));
    QCOMPARE(label->text(), text);
    QCOMPARE(label->property("level").toInt(), level);
    QCOMPARE(gLastDelayMs.load(), qMin(ms, 500));
}

void TestTitleBar::itemsAndTheirFirstState()
{
    auto *delay = m_fixture->window->findChild<QLabel *>(QStringLiteral("delay-label"));
    QVERIFY(delay && delay->text().isEmpty() && !delay->property("level").isValid());
    QCOMPARE(m_fixture->window->findChild<QLabel *>(QStringLiteral("res-label"))->text(), QStringLiteral("Btn_HD"));
    for (const char *name : {"gamepad-button", "align-button", "prevdevice-button", "nextdevice-button"})
        QVERIFY2(titleChild(QLatin1String(name))->isHidden(), name);
    for (const char *name : {"delaytime-button", "toplevel-button", "menu-button", "minimize-button",
                             "maximize-button", "close-button", "toolbar-title-area"})
        QVERIFY2(titleChild(QLatin1String(name)) && !titleChild(QLatin1String(name))->isHidden(), name);
    QCOMPARE(titleChild(QStringLiteral("toplevel-button"))->property("toplevel").toString(), QStringLiteral("false"));
    QCOMPARE(titleChild(QStringLiteral("maximize-button"))->property("status").toString(), QStringLiteral("maximize"));
    QVERIFY(m_fixture->window->findChild<RodeTitleWidget *>(QStringLiteral("main-frame-title-widget")));

    // Left to right: the indicator first, the window's close button last.
    m_fixture->window->show();
    QTRY_VERIFY(titleChild(QStringLiteral("close-button"))->x() > titleChild(QStringLiteral("maximize-button"))->x());
    QVERIFY(titleChild(QStringLiteral("menu-button"))->x() > titleChild(QStringLiteral("delaytime-button"))->x());

    // Every icon of the bar says what it does.
    for (const char *name : {"gamepad-button", "toplevel-button", "align-button", "menu-button", "minimize-button",
                             "close-button"})
        QVERIFY2(!titleChild(QLatin1String(name))->toolTip().isEmpty(), name);
    QCOMPARE(titleChild(QStringLiteral("toplevel-button"))->toolTip(), QStringLiteral("ToolTip_StayOnTop"));

    // Stay on top marks its button, and its tip offers the way back.
    qobject_cast<QToolButton *>(titleChild(QStringLiteral("toplevel-button")))->click();
    QCOMPARE(titleChild(QStringLiteral("toplevel-button"))->property("toplevel").toString(), QStringLiteral("true"));
    QCOMPARE(titleChild(QStringLiteral("toplevel-button"))->toolTip(), QStringLiteral("ToolTip_CancelStayOnTop"));
}

void TestTitleBar::syncSourceHasNoHoverEffect()
{
    QWidget *label = m_fixture->window->findChild<QWidget *>(QStringLiteral("titleLabel"));
    QVERIFY(label);
    QCOMPARE(label->property("hoverEffect").toString(), QStringLiteral("1"));

    SynchronizerManager *sync = SynchronizerManager::getInstance();
    const QString previous = sync->name();
    sync->setName(QStringLiteral("a1b2c3d4"));
    MainWindow source(nullptr);
    sync->setName(previous);
    QVERIFY(!source.findChild<QWidget *>(QStringLiteral("titleLabel"))->property("hoverEffect").isValid());
}

void TestTitleBar::toolbarToggleFollowsTheOpenState()
{
    auto *open = m_fixture->window->findChild<QToolButton *>(QStringLiteral("toolbar-open"));
    QVERIFY(open);
    QCOMPARE(open->property("status").toString(), QStringLiteral("hide"));
    QCOMPARE(open->toolTip(), QStringLiteral("ToolTip_HideToolbar"));
    m_fixture->window->setToolbarOpenClose(false);
    QCOMPARE(open->property("status").toString(), QStringLiteral("show"));
    QCOMPARE(open->toolTip(), QStringLiteral("ToolTip_ShowToolbar"));
    QVERIFY(!m_info->toolbarOpen);
    m_fixture->window->setToolbarOpenClose(true);
    QCOMPARE(open->property("status").toString(), QStringLiteral("hide"));
    QVERIFY(m_info->toolbarOpen);
}

// A window minimized under the pointer gets no leave: the button that
// minimized it kept its hover look through the restore.
void TestTitleBar::minimizeButtonLosesItsHoverWithTheWindow()
{
    MainWindow *window = m_fixture->window.get();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *minimize = qobject_cast<QToolButton *>(titleChild(QStringLiteral("minimize-button")));
    QVERIFY(minimize);
    const auto hovered = [minimize] {
        QStyleOptionToolButton option;
        option.initFrom(minimize);
        return minimize->underMouse() || option.state.testFlag(QStyle::State_MouseOver);
    };
    QTest::mouseMove(minimize);
    QTRY_VERIFY(hovered());
    QTest::mouseClick(minimize, Qt::LeftButton);
    QTRY_VERIFY(window->isMinimized());
    window->showNormal();
    QTRY_VERIFY(!window->isMinimized());
    QVERIFY(!hovered());
}

namespace {
// What the drawn title bar says of its items: empty when the shown ones stand
// apart from each other and from the name, else what overlaps. room: the
// pixels between the name's end and the first item beyond the label's own
// trailing gap.
QString titleItemsOverlap(MainWindow *window, int *room)
{
    QWidget *bar = window->titleBar();
    auto *label = bar->findChild<QLabel *>(QStringLiteral("titleLabel"));
    // A name longer than the label's least width is cut at the label's edge.
    const int nameEnd = label->mapTo(bar, label->contentsRect().topLeft()).x()
        + qMin(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
    QList<QWidget *> shown;
    for (QWidget *item : window->windowTitleBar()->titleItemsInHidingOrder()) {
        if (item->isVisibleTo(window))
            shown << item;
    }
    shown << bar->findChild<QWidget *>(QStringLiteral("toolbar-title-area"));
    std::sort(shown.begin(), shown.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    *room = shown.first()->mapTo(bar, QPoint(0, 0)).x() - nameEnd - 4;
    if (*room < 0)
        return QStringLiteral("%1 over the name").arg(shown.first()->objectName());
    for (int i = 1; i < shown.size(); ++i) {
        const QRect before(shown.at(i - 1)->mapTo(bar, QPoint(0, 0)), shown.at(i - 1)->size());
        if (shown.at(i)->mapTo(bar, QPoint(0, 0)).x() <= before.right())
            return QStringLiteral("%1 over %2").arg(shown.at(i)->objectName(), shown.at(i - 1)->objectName());
    }
    return QString();
}
} // namespace

// The quality and delay text goes first when the bar is short, and only then:
// the bar is measured as it is drawn (a short name takes only its own width),
// and fitted again when the gamepad button comes and after full screen.
// A name up to the kept width: while an item can still hide, the name shows
// whole. Whatever the name, a cut name has no room left beside it. The bold
// title font gives names fractions of a pixel, which the label's shortening
// counts.
void TestTitleBar::nameIsCutOnlyWithNoItemLeftToHide_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("gamepad");
    QTest::addColumn<bool>("keptWhole");
    QTest::newRow("shorter than the least width") << "Default 10" << false << true;
    QTest::newRow("beyond the least width") << "Texts phone 12" << true << true;
    QTest::newRow("beyond the kept width") << "A phone with a rather long name 12" << false << false;
}

void TestTitleBar::nameIsCutOnlyWithNoItemLeftToHide()
{
    QFETCH(QString, name);
    QFETCH(bool, gamepad);
    QFETCH(bool, keptWhole);
    MainWindow *window = m_fixture->window.get();
    auto *label = window->titleBar()->findChild<RodeLabel *>(QStringLiteral("titleLabel"));
    QVERIFY(label);
    // The theme's title font.
    QFont bold = label->font();
    bold.setPixelSize(13);
    bold.setBold(true);
    label->setFont(bold);
    window->setFrameTitle(name);
    window->updateConnectSpeed(2);
    window->setFixedSize(560, 600);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->setGamepadBtnVisible(gamepad);
    // Every other pixel: the widths where a delay beside a cut name showed
    // spanned nine.
    for (int width = 560; width >= 300; width -= 2) {
        window->setFixedSize(width, 600);
        QTRY_COMPARE(window->width(), width);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window->titleBar()->layout()->activate();
        QCOMPARE(label->fullText(), name);
        if (label->text() == name)
            continue;
        QList<QWidget *> shown;
        for (QWidget *item : window->windowTitleBar()->titleItemsInHidingOrder()) {
            if (!item->isHidden())
                shown << item;
            QVERIFY2(!keptWhole || item->isHidden(),
                     qPrintable(QStringLiteral("%1 shown beside the name cut to \"%2\" at %3")
                                    .arg(item->objectName(), label->text())
                                    .arg(width)));
        }
        shown << window->titleBar()->findChild<QWidget *>(QStringLiteral("toolbar-title-area"));
        const int next = (*std::min_element(shown.begin(), shown.end(),
                                            [](QWidget *a, QWidget *b) { return a->x() < b->x(); }))->x();
        // The label keeps only its fixed trailing spacing.
        const int gap = next - label->geometry().right() - 1 - 4;
        QVERIFY2(gap <= 0, qPrintable(QStringLiteral("%1 px left beside the name cut to \"%2\" at %3")
                                          .arg(gap)
                                          .arg(label->text())
                                          .arg(width)));
    }
}

void TestTitleBar::delayShowsWheneverTheDrawnBarHasRoom()
{
    MainWindow *window = m_fixture->window.get();
    window->setFrameTitle(QStringLiteral("Default 10"));
    window->setFixedSize(520, 600);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QWidget *delay = titleChild(QStringLiteral("delaytime-button"));
    const auto settle = [window] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window->titleBar()->layout()->activate();
    };
    // The key-mapping editor shows the gamepad button once the window runs.
    window->setGamepadBtnVisible(true);
    settle();
    int room = 0;
    QCOMPARE(titleItemsOverlap(window, &room), QString());
    QVERIFY(delay->isVisible());
    window->clickFullscreen();
    window->clickFullscreen();
    QTRY_VERIFY(!window->isFullSrc() && window->width() < 1000);
    settle();
    // Back from full screen at whatever width the window returns to: the
    // delay shows unless the drawn bar truly has no room for it.
    QCOMPARE(titleItemsOverlap(window, &room), QString());
    QVERIFY2(delay->isVisible() || room < delay->width() + 2,
             qPrintable(QStringLiteral("hidden with %1 px free at %2").arg(room).arg(window->width())));

    for (int width = 520; width >= 280; width -= 6) {
        window->setFixedSize(width, 600);
        QTRY_COMPARE(window->width(), width);
        settle();
        const QString overlap = titleItemsOverlap(window, &room);
        QVERIFY2(overlap.isEmpty(), qPrintable(QStringLiteral("%1 at %2").arg(overlap).arg(width)));
        // A pixel or two of the label's own margin may count on either side.
        QVERIFY2(delay->isVisible() || room < delay->width() + 2,
                 qPrintable(QStringLiteral("hidden with %1 px free at %2").arg(room).arg(width)));
    }

    // A long name, and the narrowest window that shows the delay without the
    // gamepad button: the button coming back takes the delay's place at once.
    window->setGamepadBtnVisible(false);
    window->setFrameTitle(QStringLiteral("A phone with a rather long name"));
    for (int width = 300; width < 700 && !delay->isVisible(); width += 2) {
        window->setFixedSize(width, 600);
        QTRY_COMPARE(window->width(), width);
        settle();
    }
    QVERIFY(delay->isVisible());
    window->setGamepadBtnVisible(true);
    settle();
    QCOMPARE(titleItemsOverlap(window, &room), QString());
    QVERIFY(!delay->isVisible());
}

// The window leading synchronised operation says so after the phone's name.
// At the width a window opens with, the trial showed "Default 1 - (Synchro…"
// and no quality and delay: the state is what the user looks for, so it stays
// whole, and the name before it gives way before any item does.
void TestTitleBar::syncStateStaysWholeAndTheNameGivesWayFirst()
{
    SynchronizerManager *sync = SynchronizerManager::getInstance();
    const QString previous = sync->name();
    sync->setName(QStringLiteral("a1b2c3d4"));
    const auto restore = qScopeGuard([sync, previous] { sync->setName(previous); });
    MainWindow window(nullptr);
    const QString state = window.titleText();
    QVERIFY2(state.startsWith(QStringLiteral(" - (")), qPrintable(state));
    auto *label = window.titleBar()->findChild<RodeLabel *>(QStringLiteral("titleLabel"));
    QVERIFY(label);
    QFont bold = label->font();
    bold.setPixelSize(13);
    bold.setBold(true);
    label->setFont(bold);
    const QString name = QStringLiteral("Default 1");
    window.setFrameTitle(name + state);
    window.updateConnectSpeed(2);
    window.setFixedSize(600, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *delay = nullptr;
    for (QWidget *item : window.windowTitleBar()->titleItemsInHidingOrder()) {
        if (item->objectName() == QLatin1String("delaytime-button"))
            delay = item;
    }
    QVERIFY(delay);
    const auto settleAt = [&window](int width) {
        window.setFixedSize(width, 600);
        QTRY_COMPARE(window.width(), width);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window.titleBar()->layout()->activate();
    };

    // Too narrow for the whole title beside every item: the name shortened,
    // the state and the delay shown.
    settleAt(460);
    QVERIFY2(label->text().endsWith(state) && label->text().startsWith(QLatin1Char('D'))
                 && label->text() != name + state,
             qPrintable(label->text()));
    QVERIFY(delay->isVisible());

    for (int width = 600; width >= 300; width -= 2) {
        settleAt(width);
        QCOMPARE(label->fullText(), name + state);
        QVERIFY2(label->text().endsWith(state),
                 qPrintable(QStringLiteral("\"%1\" at %2").arg(label->text()).arg(width)));
        int room = 0;
        const QString overlap = titleItemsOverlap(&window, &room);
        QVERIFY2(overlap.isEmpty(), qPrintable(QStringLiteral("%1 at %2").arg(overlap).arg(width)));
        // The delay goes only when the name, shortened as far as it goes,
        // would not leave it room.
        const int nameCanGive = label->width() - label->minimumWidth();
        QVERIFY2(delay->isVisible() || room + nameCanGive < delay->width() + 2,
                 qPrintable(QStringLiteral("delay hidden beside \"%1\" with %2 px free at %3")
                                .arg(label->text())
                                .arg(room + nameCanGive)
                                .arg(width)));
    }
}

namespace {
// One word per entry: "-" for a separator, the text of an action or submenu,
// the texts of a row's labels; entries that are not shown are left out.
QStringList menuEntries(QMenu *menu)
{
    QStringList entries;
    for (QAction *action : menu->actions()) {
        if (!action->isVisible())
            continue;
        if (action->isSeparator()) {
            entries << QStringLiteral("-");
        } else if (auto *row = qobject_cast<QWidgetAction *>(action)) {
            QWidget *widget = row->defaultWidget();
            auto *label = qobject_cast<QLabel *>(widget);
            entries << (label ? label->text() : widget->findChild<QLabel *>()->text());
        } else {
            entries << (action->menu() ? action->menu()->title() : action->text());
        }
    }
    return entries;
}

// Builds the window's menu, reads it and gives the window its entries back.
QStringList windowMenu(MainWindow *window)
{
    QMenu *menu = window->windowMenu()->buildWindowMenu();
    const QStringList entries = menuEntries(menu);
    for (QAction *action : menu->actions())
        menu->removeAction(action);
    delete menu;
    return entries;
}
} // namespace

void TestTitleBar::windowMenuEntries_data()
{
    QTest::addColumn<bool>("syncSource");
    QTest::addColumn<QVariant>("savePosition");
    QTest::addColumn<QVariant>("mousePosition");
    QTest::newRow("settings absent") << false << QVariant() << QVariant();
    QTest::newRow("both kept") << false << QVariant(true) << QVariant(true);
    QTest::newRow("sync source, one kept") << true << QVariant(false) << QVariant(true);
}

void TestTitleBar::windowMenuEntries()
{
    QFETCH(bool, syncSource);
    QFETCH(QVariant, savePosition);
    QFETCH(QVariant, mousePosition);
    if (savePosition.isValid())
        CustomConfig::getInstance()->setValue(QStringLiteral("save_window_size"), savePosition);
    if (mousePosition.isValid())
        CustomConfig::getInstance()->setValue(QStringLiteral("show_mouse_pos"), mousePosition);
    SynchronizerManager *sync = SynchronizerManager::getInstance();
    const QString previous = sync->name();
    if (syncSource)
        sync->setName(QStringLiteral("a1b2c3d4"));
    MainWindow window(nullptr);
    sync->setName(previous);

    QStringList expected{"Action_WindowSetting", "-", "Lb_DeviceIDa1b2c3d4", "Lb_DeviceName", "Lb_ModuleTag", "-",
                         "Action_Restart", "Action_Restore", "Action_ChangeMotherBoard", "-", "Action_Upgrade",
                         "Action_Renewal", "-", "Lb_AdbConnect"};
    if (syncSource)
        expected.removeAll(QStringLiteral("Action_ChangeMotherBoard"));
    QCOMPARE(windowMenu(&window), expected);
    QCOMPARE(menuEntries(window.windowMenu()->windowSettingMenu()),
             (QStringList{"Action_DisplayMousePos", "Action_SaveWindowPos", "Action_WindowSizeFixed",
                          "Action_WindowArrangement"}));
    QCOMPARE(window.toolbar()->toolbarAction(QStringLiteral("actionSaveWindowPos"))->isChecked(), savePosition.toBool());
    QCOMPARE(window.toolbar()->toolbarAction(QStringLiteral("actionShowMousePos"))->isChecked(), mousePosition.toBool());
    QVERIFY(!window.toolbar()->toolbarAction(QStringLiteral("actionDisableWindowResize"))->isChecked());
    QVERIFY(window.windowMenu()->adbSwitch()->isCheckable() && !window.windowMenu()->adbSwitch()->isChecked());
}

void TestTitleBar::windowMenuOpensUnderItsButtonAgainAndAgain()
{
    MainWindow *window = m_fixture->window.get();
    window->show();
    auto *button = qobject_cast<QToolButton *>(titleChild(QStringLiteral("menu-button")));
    QTRY_VERIFY(button->isVisible());
    const QPoint buttonBottomRight = button->mapToGlobal(QPoint(button->width() - 1, button->height() - 1));
    for (int round = 0; round < 2; ++round) {
        QPoint shownAt;
        QStringList shown;
        QTimer::singleShot(50, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            shownAt = menu->pos();
            shown = menuEntries(menu);
            menu->close();
        });
        button->click();
        QCOMPARE(shown.size(), 14);
        // Under the button, its right part over the button's right edge.
        QCOMPARE(shownAt.y(), buttonBottomRight.y() + 1);
        QVERIFY2(shownAt.x() < buttonBottomRight.x(), qPrintable(QString::number(shownAt.x())));
    }
    // The rows outlive every showing.
    QVERIFY(window->windowMenu()->adbSwitch()->parentWidget());
}

void TestTitleBar::copyButtonTakesThePhoneId()
{
    QApplication::clipboard()->clear();
    QMenu *menu = m_fixture->window->windowMenu()->buildWindowMenu();
    QPushButton *copy = nullptr;
    for (QAction *action : menu->actions()) {
        auto *row = qobject_cast<QWidgetAction *>(action);
        if (row && !copy)
            copy = row->defaultWidget()->findChild<QPushButton *>(QStringLiteral("menuitem_copyuuid"));
    }
    QVERIFY(copy);
    copy->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("a1b2c3d4"));
    for (QAction *action : menu->actions())
        menu->removeAction(action);
    delete menu;
}

QTEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
