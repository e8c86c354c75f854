#include "WidgetTestEnv.h"
#include "phone/mainwindow/PhoneWindowFixture.h"
#include "phone/mainwindow/WindowInputFixture.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "keymap_editor/SideDialog.h"
#include "mainwindow/ToolbarItems.h"
#include "mainwindow/WindowToolbar.h"
#include "media/CustomizeToolTipEx.h"
#include "media/PopMessageManager.h"
#include "toolbar/ClipboardDialog.h"
#include "toolbar/RodeExpandWidget.h"
#include "toolbar/TipToolButtonEx.h"
#include "toolbar/ToolBarEdit.h"
#include "widgets/AppStyle.h"
#include "widgets/RodeToolBar.h"

#include <QAction>
#include <QScreen>
#include <QTranslator>
#include <QtTest>

#include <memory>

// The overflow panel: what it offers and in which order, where it stands,
// and what closes it.
class TestExpandPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void offersWhatTheToolbarDoesNot_data();
    void offersWhatTheToolbarDoesNot();
    void orderedActionsFollowTheSettings();
    void junkSettingsBuildABoundedPanel();
    void standsBesideTheToolbarOnTheScreen_data();
    void standsBesideTheToolbarOnTheScreen();
    void buttonsRunTheirSlotsAndKeepItOpen();
    void clicksAndDeactivationClose();
    void escapeClosesItWithoutReachingThePhone();
    void everyLabelReadsInOneSize();
    void labelsKeepClearOfTheirSides_data();
    void labelsKeepClearOfTheirSides();

private:
    MainWindow *window() const { return m_fixture->window.get(); }
    void makeWindow(int contentHeight);
    void store(const QString &base, const QString &hidden);
    QToolButton *moreButton() const;
    RodeExpandWidget *openPanel();

    std::unique_ptr<PhoneWindowFixture> m_fixture;
    QTranslator m_english;
};

void TestExpandPanel::initTestCase()
{
    // Made before any test window stands in gMainWindow, so it outlives them all.
    SideDialog::instance();
    QVERIFY(WidgetTestEnv::setUp());
    QVERIFY(applyStyleSheetFile(styleSheetPath(1)));
    // The panel is as wide as its labels read in English.
    QVERIFY(m_english.load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(&m_english);
}

void TestExpandPanel::init()
{
    m_fixture = std::make_unique<PhoneWindowFixture>();
    m_fixture->info->featuresupport = 0;
}

void TestExpandPanel::cleanup()
{
    PopMessageManager::instance()->sharedTip()->hide();
    gMainWindow = nullptr;
    m_fixture.reset();
}

void TestExpandPanel::makeWindow(int contentHeight)
{
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
    gMainWindow = window();
    window()->initialize();
    window()->showNormalWindow();
    // The toolbar's edge at the screen's right edge, so the panel beside it is on the screen.
    window()->move(QGuiApplication::primaryScreen()->availableGeometry().right() + 1 - window()->width(), 0);
    QWidget *content = window()->toolbar()->shapeToolBar()->parentWidget();
    const int extra = window()->height() - content->height();
    window()->resize(window()->width(), contentHeight + extra);
    QTRY_COMPARE(content->height(), contentHeight);
}

void TestExpandPanel::store(const QString &base, const QString &hidden)
{
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::ToolbarSetting::base, base);
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::ToolbarSetting::hidden, hidden);
}

QToolButton *TestExpandPanel::moreButton() const
{
    return qobject_cast<QToolButton *>(
        window()->toolbar()->shapeToolBar()->widgetForAction(window()->toolbar()->toolbarAction(QStringLiteral("actionExpandRode"))));
}

RodeExpandWidget *TestExpandPanel::openPanel()
{
    moreButton()->click();
    return window()->toolbar()->expandWidget();
}

void TestExpandPanel::offersWhatTheToolbarDoesNot_data()
{
    QTest::addColumn<int>("features");
    QTest::addColumn<int>("shownItems");  // how many of the toolbar's items have room
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<QStringList>("names");
    // The panel's grid: columns of at most six buttons.
    QTest::addColumn<QSize>("grid");

    const QString base = defaultToolbarBaseItems();
    const QString hidden = defaultToolbarHiddenItems();
    QTest::newRow("no feature bits, all room")
        << 0 << 10 << base << hidden << QStringList{"actionKillprocess", "actionClipboard", "actionMoreMenu"}
        << QSize(1, 3);
    QTest::newRow("every feature bit: three columns")
        << 1023 << 10 << base << hidden
        << QStringList{"actionKillprocess", "actionClipboard", "actionGps",      "actionInputrecord", "actionADB",
                       "actionProfile",     "actionCamera",    "actionRoot",     "actionGMS",         "actionXPose",
                       "actionAudioS2M",    "actionChangeRes", "actionMoreMenu"}
        << QSize(3, 6);
    QTest::newRow("room for eight: the last two first")
        << 0 << 8 << base << hidden
        << QStringList{"actionPrevDevice", "actionNextDevice", "actionKillprocess", "actionClipboard", "actionMoreMenu"}
        << QSize(1, 5);
    // Six in a column, the seventh starts the next one.
    QTest::newRow("seven buttons, two columns")
        << 0 << 6 << base << hidden
        << QStringList{"actionUpload",      "actionShake",     "actionPrevDevice", "actionNextDevice",
                       "actionKillprocess", "actionClipboard", "actionMoreMenu"}
        << QSize(2, 6);
    // An unsupported item on the toolbar stays out of the panel, as it stays off the toolbar.
    QTest::newRow("unsupported item on the toolbar")
        << 0 << 10 << "8,0,1" << "2,3,4,5,6,7,9,10,11,12,13,14,15,16,17,18,19,20,21"
        << QStringList{"actionVolumeup", "actionVolumedown", "actionScreenshot", "actionRotation", "actionUpload",
                       "actionShake",    "actionKillprocess", "actionClipboard", "actionPrevDevice",
                       "actionNextDevice", "actionMoreMenu"}
        << QSize(2, 6);
    // Items neither list names come last, sorted by name.
    QTest::newRow("unnamed items sorted at the end")
        << 1 << 10 << base << "19,9,10,11,14,15,8,13,17,18"
        << QStringList{"actionClipboard", "actionGMS", "actionKillprocess", "actionMoreMenu"}
        << QSize(1, 4);
}

void TestExpandPanel::offersWhatTheToolbarDoesNot()
{
    QFETCH(int, features);
    QFETCH(int, shownItems);
    QFETCH(QString, base);
    QFETCH(QString, hidden);
    QFETCH(QStringList, names);
    QFETCH(QSize, grid);
    m_fixture->info->featuresupport = features;
    makeWindow(shownItems * 52 + 167);
    // Unrepaired, as after the editor's save.
    store(base, hidden);
    window()->toolbar()->loadToolbarItems(true);
    window()->updateToolbarAppearance();

    RodeExpandWidget *panel = openPanel();
    QVERIFY(panel && panel->isVisible());
    QVERIFY(!panel->windowTitle().isEmpty());
    QCOMPARE(panel->itemNames(), names);
    const QList<TipToolButtonEx *> buttons = panel->findChildren<TipToolButtonEx *>();
    QCOMPARE(buttons.size(), names.size());
    // Columns as wide as the toolbar, or as the widest label needs up to half
    // as wide again.
    const int column = buttons.first()->width();
    QVERIFY2(column >= 42 && column <= 63, qPrintable(QString::number(column)));
    QCOMPARE(panel->size(), QSize(grid.width() * column + 1, grid.height() * 52 + 1));
    for (TipToolButtonEx *button : buttons) {
        const int index = names.indexOf(button->objectName());
        QCOMPARE(button->geometry(), QRect(column * (index / 6), 52 * (index % 6), column, 52));
    }
    QCOMPARE(panel->windowFlags() & (Qt::Window | Qt::FramelessWindowHint), Qt::Window | Qt::FramelessWindowHint);
    QVERIFY(panel->testAttribute(Qt::WA_DeleteOnClose) && panel->testAttribute(Qt::WA_ShowWithoutActivating));
}

void TestExpandPanel::orderedActionsFollowTheSettings()
{
    QObject owner;
    QList<QAction *> actions;
    for (const char *name : {"actionKillprocess", "actionFullscreen", "actionClipboard", "actionHome"}) {
        actions << new QAction(&owner);
        actions.last()->setObjectName(QLatin1String(name));
    }
    // Base without its final comma, junk, ids outside the items, a repeat.
    store(QStringLiteral(" 0,junk,-1,22,,19"), QStringLiteral("16,99999,0"));
    QCOMPARE(RodeExpandWidget::orderedActions(actions),
             (QList<QAction *>{actions[1], actions[2], actions[0], actions[1]}));
    store(QString(), QString());
    QVERIFY(RodeExpandWidget::orderedActions(actions).isEmpty());
}

void TestExpandPanel::junkSettingsBuildABoundedPanel()
{
    m_fixture->info->featuresupport = 1023;
    QStringList many;
    for (int i = 0; i < 5000; ++i)
        many << QString::number(i % 40 - 10);
    makeWindow(10 * 52 + 167);
    store(QStringLiteral("0,1,abc,-3,2147483648,") + many.join(QLatin1Char(',')), many.join(QLatin1Char(',')));
    RodeExpandWidget *panel = openPanel();
    const QStringList names = panel->itemNames();
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    QVERIFY(names.size() <= kToolbarItemCount + 1);
    // At most four columns of six, each as wide as its widest label.
    int column = 0;
    for (QToolButton *button : panel->findChildren<QToolButton *>())
        column = qMax(column, button->width());
    QVERIFY(panel->width() <= 4 * (column + 3) + 1);
    QVERIFY(panel->height() <= 6 * 52 + 1);
}

void TestExpandPanel::standsBesideTheToolbarOnTheScreen_data()
{
    // Points in window coordinates; a negative one counts from the window's bottom.
    QTest::addColumn<int>("buttonTop");
    QTest::addColumn<int>("belowButton");
    QTest::addColumn<QString>("rule");
    QTest::newRow("fits below the button's top") << 200 << 252 << "top";
    QTest::newRow("ends level with the button's bottom") << -100 << -48 << "bottom";
    QTest::newRow("centred when neither fits") << -100 << 200 << "centre";
    QTest::newRow("sender no widget") << 9999 << 9999 << "bottom";
}

void TestExpandPanel::standsBesideTheToolbarOnTheScreen()
{
    QFETCH(int, buttonTop);
    QFETCH(int, belowButton);
    QFETCH(QString, rule);
    makeWindow(8 * 52 + 167);
    window()->move(window()->x(), 20);
    const int h = window()->height();
    const QPoint top(0, buttonTop < 0 ? h + buttonTop : buttonTop);
    const QPoint below(0, belowButton < 0 ? h + belowButton : belowButton);
    auto *panel = new RodeExpandWidget(window()->toolbar()->shapeToolBar()->actions(), window());
    panel->popupBeside(top, below);
    // Five buttons in a column.
    QCOMPARE(panel->height(), 261);
    int y = top.y();
    if (rule == QLatin1String("bottom"))
        y = below.y() - 261 + 1;
    else if (rule == QLatin1String("centre"))
        y = (h - 261) / 2;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint want = window()->mapToGlobal(QPoint(window()->width() - panel->width() - 42, y));
    // Its right edge touches the toolbar; it never leaves the screen.
    QCOMPARE(panel->x(), want.x());
    if (screen.contains(QRect(want, panel->size())))
        QCOMPARE(panel->y(), want.y());
    else
        QCOMPARE(panel->geometry().bottom(), screen.bottom());
    QVERIFY(screen.contains(panel->geometry()));
    panel->close();
}

void TestExpandPanel::buttonsRunTheirSlotsAndKeepItOpen()
{
    makeWindow(10 * 52 + 167);
    RodeExpandWidget *panel = openPanel();
    panel->findChild<QToolButton *>(QStringLiteral("actionClipboard"))->click();
    QVERIFY(window()->toolbar()->clipboardDialog() && window()->toolbar()->clipboardDialog()->isVisible());
    QCOMPARE(window()->toolbar()->expandWidget(), panel);
    window()->toolbar()->clipboardDialog()->hide();

    // A button's tip stands beside the toolbar, level with its expand button.
    auto *clean = panel->findChild<TipToolButtonEx *>(QStringLiteral("actionKillprocess"));
    const QPoint at(5, 5);
    QCursor::setPos(clean->mapToGlobal(at));
    QMouseEvent move(QEvent::MouseMove, at, clean->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(clean, &move);
    clean->onTimeoutShowTip();
    CustomizeToolTipEx *tip = PopMessageManager::instance()->sharedTip();
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->titleLabel()->text(), clean->tipText().value(0));
    QToolButton *more = moreButton();
    const QPoint centre = more->mapToGlobal(QPoint((more->width() - 1) / 2, (more->height() - 1) / 2));
    QCOMPARE(tip->pos(), QPoint(centre.x() + 42 / 2 + 5, centre.y() - tip->height() / 2));

    // The add button opens the editor. (The test platform may have moved the
    // activation meanwhile, which closes the panel.)
    if (!window()->toolbar()->expandWidget())
        panel = openPanel();
    panel->findChild<QToolButton *>(QStringLiteral("actionMoreMenu"))->click();
    QVERIFY(window()->toolbar()->toolBarEdit() && window()->toolbar()->toolBarEdit()->isVisible());
}

void TestExpandPanel::clicksAndDeactivationClose()
{
    makeWindow(10 * 52 + 167);
    RodeExpandWidget *panel = openPanel();
    QPointer<RodeExpandWidget> first(panel);
    const QPoint outside = panel->geometry().topLeft() - QPoint(5, 5);
    emit window()->sigMouseClickGlobal(outside, Qt::RightButton);
    emit window()->sigMouseClickGlobal(panel->geometry().center(), Qt::LeftButton);
    QCOMPARE(window()->toolbar()->expandWidget(), panel);
    emit window()->sigMouseClickGlobal(outside, Qt::LeftButton);
    QVERIFY(!window()->toolbar()->expandWidget());
    QTRY_VERIFY(!first);

    // The expand button toggles it.
    panel = openPanel();
    moreButton()->click();
    QVERIFY(!window()->toolbar()->expandWidget());

    // A press in another window of the program closes it.
    panel = openPanel();
    QWidget other;
    other.setGeometry(700, 540, 40, 40);
    other.show();
    QTest::mouseClick(&other, Qt::LeftButton);
    QVERIFY(!window()->toolbar()->expandWidget());

    // So does the program losing the desktop's focus, unless a tip shows.
    panel = openPanel();
    PopMessageManager::instance()->sharedTip()->showTip(10, 10, QStringLiteral("Tip"), QString());
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QApplication::sendEvent(qApp, &inactive);
    QCOMPARE(window()->toolbar()->expandWidget(), panel);
    PopMessageManager::instance()->sharedTip()->hide();
    QApplication::sendEvent(qApp, &inactive);
    QVERIFY(!window()->toolbar()->expandWidget());

    panel = openPanel();
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(panel, &deactivate);
    QVERIFY(!window()->toolbar()->expandWidget());
}

void TestExpandPanel::escapeClosesItWithoutReachingThePhone()
{
    m_fixture.reset();
    WindowInputFixture env;
    env.initialize();
    gMainWindow = env.window.get();
    env.window->clickToolBarExpand();
    QPointer<RodeExpandWidget> panel = env.window->toolbar()->expandWidget();
    QVERIFY(panel && panel->isVisible());

    env.sendKey(QEvent::KeyPress, Qt::Key_Escape, 1);
    QVERIFY(panel->isHidden());
    // On a desktop, hiding the active panel deactivates it before the release comes.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(panel, &deactivate);
    QCOMPARE(env.window->toolbar()->expandWidget(), panel.data());
    env.sendKey(QEvent::KeyRelease, Qt::Key_Escape, 1);
    QVERIFY(!env.window->toolbar()->expandWidget());
    QTRY_VERIFY(!panel);

    // Without the panel the keys are the phone's again.
    env.sendKey(QEvent::KeyPress, Qt::Key_Escape, 1);
    env.sendKey(QEvent::KeyRelease, Qt::Key_Escape, 1);
    EXPECT_INPUT(env, "KBDPR:1:1\nKBDRL:1:0\n");
    gMainWindow = nullptr;
}

void TestExpandPanel::everyLabelReadsInOneSize()
{
    m_fixture->info->featuresupport = 1023;
    makeWindow(8 * 52 + 167);
    RodeExpandWidget *panel = openPanel();
    QVERIFY(panel->findChild<QToolButton *>(QStringLiteral("actionChangeRes")));
    QSet<int> sizes;
    for (TipToolButton *button : panel->findChildren<TipToolButton *>()) {
        const QString where = button->objectName() + QStringLiteral(": ") + button->text();
        // No label is shrunk to fit its column, and each fits it.
        QVERIFY2(button->styleSheet().isEmpty(), qPrintable(where));
        sizes << button->font().pixelSize();
        const QFontMetrics metrics(button->font());
        for (const QString &line : button->text().split(QLatin1Char('\n')))
            QVERIFY2(metrics.horizontalAdvance(line) <= button->width(), qPrintable(where));
    }
    QCOMPARE(sizes.size(), 1);
}

namespace {
// The pixels a button's drawn label leaves clear on its left and on its right;
// the rows above its middle hold its picture.
QPair<int, int> clearSides(TipToolButton *button)
{
    const QImage image = button->grab().toImage();
    const QRgb background = image.pixel(0, image.height() - 1);
    int left = -1;
    int right = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = image.height() / 2 + 4; y < image.height(); ++y) {
            if (image.pixel(x, y) != background) {
                left = left < 0 ? x : left;
                right = x;
            }
        }
    }
    return {left, right < 0 ? -1 : image.width() - 1 - right};
}
} // namespace

void TestExpandPanel::labelsKeepClearOfTheirSides_data()
{
    QTest::addColumn<int>("toolbarRows");
    // "Previous" on the toolbar, at the window's frame.
    QTest::newRow("tall window") << 8;
    // "Upload" in the panel beside "Clipboard".
    QTest::newRow("short window") << 3;
}

// No label touches its button's sides: neither the window's frame nor the
// label beside it in the panel.
void TestExpandPanel::labelsKeepClearOfTheirSides()
{
    QFETCH(int, toolbarRows);
    m_fixture->info->featuresupport = 1023;
    makeWindow(toolbarRows * 52 + 167);
    QList<TipToolButton *> buttons;
    RodeToolBar *toolbar = window()->toolbar()->shapeToolBar();
    for (QAction *action : toolbar->actions()) {
        auto *button = qobject_cast<TipToolButton *>(toolbar->widgetForAction(action));
        if (button && button->isVisible() && !button->isIconOnly())
            buttons << button;
    }
    RodeExpandWidget *panel = openPanel();
    QVERIFY(panel);
    const QList<TipToolButton *> inPanel = panel->findChildren<TipToolButton *>();
    QVERIFY(panel->findChild<TipToolButton *>(toolbarRows < 5 ? "actionUpload" : "actionClipboard"));
    for (TipToolButton *button : buttons + inPanel) {
        const QPair<int, int> clear = clearSides(button);
        QVERIFY2(clear.first >= TipToolButton::labelMargin() && clear.second >= TipToolButton::labelMargin(),
                 qPrintable(QStringLiteral("%1 \"%2\" %3 px clear on the left, %4 on the right")
                                .arg(button->objectName(), button->text())
                                .arg(clear.first)
                                .arg(clear.second)));
    }
}

QTEST_MAIN(TestExpandPanel)
#include "tst_expandpanel.moc"
