/*
 * Checks the toolbar in two layers with Qt Test. The functions that repair the two comma-separated
 * id lists and turn a height into a button count are fed tables and random text and need no
 * window. The remaining widget cases build a MainWindow on a fresh fixture, write lists or
 * switches to RodeConfig, and read the outcome from the toolbar's actions, panel, editor and
 * stored settings. RodeConfig is reached through one shared instance, so what a case writes before
 * it builds or reloads the window decides what that window shows.
 */
#include "PhoneWindowFixture.h"
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "config/VMInfo.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ToolbarItems.h"
#include "mainwindow/ToolbarStyle.h"
#include "mainwindow/WindowToolbar.h"
#include "toolbar/ActionItemsList.h"
#include "toolbar/ClipboardDialog.h"
#include "toolbar/RodeExpandWidget.h"
#include "toolbar/TipToolButton.h"
#include "toolbar/ToolBarEdit.h"
#include "widgets/RodeToolBar.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QRandomGenerator>
#include <QResizeEvent>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

#include <memory>

// The toolbar's item lists in config.ini, their repair, and the window's
// toolbar built from them and cut to the room its height leaves.
class TestToolbarItems : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each test function, and around each row of a
    // data-driven one, so no row sees the fixture of the row before. Functions ending in _data
    // only fill the table for the test of the same name.
    void init();
    void cleanup();
    void repairsTheLists_data();
    void repairsTheLists();
    void repairIsStable();
    void visibleCount_data();
    void visibleCount();
    void catalogueAndStyle();
    void firstStartBuildsTheDefaultToolbar();
    void featureBitHidesItemWhateverTheRoom();
    void shrinkingHidesTheLastItemsAndGrowingBringsThemBack();
    void moreOpensThePanelWithWhatTheToolbarDoesNotShow();
    void labelsStayInsideTheWindow();
    void editorAndClipboardAreMadeOnce();

private:
    QStringList toolbarNames() const;
    // Needs a window in the fixture, because the load goes through that window's toolbar.
    void reload(const QString &base, const QString &hidden);

    // Owns the window and the VMInfo the tests work on. Resetting it ends both, so pointers taken
    // from them must not outlive a test.
    std::unique_ptr<PhoneWindowFixture> m_fixture;
    // Borrowed from m_fixture and valid only between init and cleanup; init points it at the new
    // fixture's object each time.
    VMInfo *m_info = nullptr;
    };

void TestToolbarItems::init()
{
    m_fixture = std::make_unique<PhoneWindowFixture>();
    m_info = m_fixture->info.get();
    // No optional phone feature is on at the start. The panel test relies on this for its short
    // list of items, and the feature bit test switches on a single bit later.
    m_info->featuresupport = 0;
}

void TestToolbarItems::cleanup()
{
    m_fixture.reset();
}

QStringList TestToolbarItems::toolbarNames() const
{
    QStringList names;
    // The names come in toolbar order and include actions that are currently invisible, so the
    // sizes tested elsewhere count what was loaded and not what fits.
    for (QAction *action : m_fixture->window->toolbar()->shapeToolBar()->actions())
        names << action->objectName();
    return names;
}

void TestToolbarItems::reload(const QString &base, const QString &hidden)
{
    // Both lists are stored before the load, so the toolbar never sees a new base list paired with
    // an old hidden one.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::ToolbarSetting::base, base);
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::ToolbarSetting::hidden, hidden);
    m_fixture->window->toolbar()->loadToolbarItems(false);
}

void TestToolbarItems::repairsTheLists_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<QString>("wantBase");
    QTest::addColumn<QString>("wantHidden");

    const QString defBase = defaultToolbarBaseItems();
    const QString defHidden = defaultToolbarHiddenItems();
    QTest::newRow("first start") << QString() << QString() << defBase << defHidden;
    QTest::newRow("intact defaults") << defBase << defHidden << defBase << defHidden;
    // The repeat may span the two lists: 1 stands in the toolbar list and in the panel list. That
    // discards both lists for the defaults, and the ids 2 and 3 are not kept in place.
    QTest::newRow("repeated entry") << "0,1,2" << "3,1" << defBase << defHidden;
    // Each list has one empty entry, and together they count as a repeated text, so the defaults
    // come back. A single empty entry is tolerated, as the row with "1,,2" further down shows.
    QTest::newRow("two empty entries") << "0,,1" << "2," << defBase << defHidden;
    QTest::newRow("no ids at all") << "" << "" << defBase << defHidden;
    QTest::newRow("only commas") << "," << "" << defBase << defHidden;
    // 20 and 21 belong to the default toolbar, but here they lie above every id in the stored one,
    // so they are appended to the panel and the user's toolbar stays unchanged.
    QTest::newRow("lists from before 20 and 21") << "0,1,2,3,4,5,6,7" << defHidden << "0,1,2,3,4,5,6,7"
                                                 << defHidden + ",20,21";
    // 0 is missing and lies below ids that the toolbar holds, so it is appended to the toolbar, at
    // its end and not in numeric order.
    QTest::newRow("missing below a present id")
        << "1,2,3" << "4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21" << "1,2,3,0"
        << "4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21";
    // 16 starts in the panel: it goes back there rather than being skipped forever.
    QTest::newRow("missing default-hidden id")
        << defBase << "19,9,10,11,14,15,8,12,13,17,18" << defBase << "19,9,10,11,14,15,8,12,13,17,18,16";
    // The ids 8 to 19 all lie below 21, which is on the toolbar, yet they go to the panel because
    // that is where they start by default. They are added in ascending order, not in the order of
    // the default list.
    QTest::newRow("empty hidden list") << defBase << "" << defBase
                                       << "8,9,10,11,12,13,14,15,16,17,18,19";
    // The wholly empty hidden list must count as no entry at all. If it counted as one empty
    // entry, it would repeat the one inside "1,,2" and force the defaults. The empty entry is not
    // read as item 0 either, since 0 is still added.
    QTest::newRow("empty entry, empty hidden list") << "1,,2" << "" << "1,,2,0"
                                                    << "3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21";
    // The added id takes the place after the last comma, giving "1,2,0" and not "1,2,,0".
    QTest::newRow("list ending with a comma") << "1,2," << "" << "1,2,0"
                                              << "3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21";
    // The value is the largest 32-bit int. Only ids of real items may be filled in, so a high
    // number must not make the repair add everything below it.
    QTest::newRow("huge id stays, adds nothing") << defBase + ",2147483647" << defHidden
                                                 << defBase + ",2147483647" << defHidden;
    // No item lies below -5, so all 22 go to the panel. The unknown id itself is kept in the text.
    QTest::newRow("negative id only") << "-5" << "" << "-5"
                                      << "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21";
    // Text that is no number parses as 0, so item 0 counts as present and is not added again,
    // while the text stays as it was.
    QTest::newRow("junk counts as item 0") << "junk,1" << "" << "junk,1"
                                           << "2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21";
    // Repeats are compared as text, so "1" and "01" do not trigger the defaults although both mean
    // item 1. 0 and 2 lie below 3 and join the toolbar; the ids from 4 on go to the panel.
    QTest::newRow("same number, different text") << "1,01,3" << "" << "1,01,3,0,2"
                                                  << "4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21";
}

void TestToolbarItems::repairsTheLists()
{
    QFETCH(QString, base);
    QFETCH(QString, hidden);
    QFETCH(QString, wantBase);
    QFETCH(QString, wantHidden);
    const ToolbarLists lists = repairToolbarLists(base, hidden);
    QCOMPARE(lists.base, wantBase);
    QCOMPARE(lists.hidden, wantHidden);

    // Whatever came in, every item is reachable afterwards and none is added twice.
    const QList<int> out = parseToolbarIds(lists.base) + parseToolbarIds(lists.hidden);
    // After a reset the input no longer matters, so it counts as empty and each id must occur
    // exactly once. Otherwise an id keeps the count it came with: for "1,01,3" item 1 occurs twice
    // before and after, and the missing item 2 goes from none to one.
    const QList<int> in = lists.resetToDefaults ? QList<int>() : parseToolbarIds(base) + parseToolbarIds(hidden);
    for (int id = 0; id < kToolbarItemCount; ++id)
        QVERIFY2(out.count(id) == qMax(1, in.count(id)), qPrintable(QString::number(id)));
}

// What one start repaired, the next start keeps as it is, whatever the
// stored texts were.
void TestToolbarItems::repairIsStable()
{
    // The words mix valid ids, ids just outside the range, an empty entry, junk and different
    // spellings of one number, so that random lists often hit several repair rules at once.
    const QStringList words = {"", "0", "1", "2", "3", "7", "16", "20", "21", "22", "-1", "01", "x", " 4", "2147483647"};
    // The fixed seed gives the same lists on each run, so a failing round can be repeated.
    QRandomGenerator random(57);
    auto list = [&] {
        QStringList entries;
        const int count = int(random.bounded(12));
        for (int i = 0; i < count; ++i)
            entries << words.at(int(random.bounded(words.size())));
        return entries.join(QLatin1Char(','));
    };
    for (int round = 0; round < 5000; ++round) {
        const QString base = list();
        // About a quarter of the rounds use a null string, as on a first start, in place of a
        // written list.
        const QString hidden = random.bounded(4) == 0 ? QString() : list();
        const ToolbarLists first = repairToolbarLists(base, hidden);
        const ToolbarLists second = repairToolbarLists(first.base, first.hidden);
        const QString what = QStringLiteral("\"%1\" / \"%2\"").arg(base, hidden);
        // A repaired pair must not look damaged to the next repair. Comparing the texts alone
        // would miss a second reset that happens to yield the same defaults.
        QVERIFY2(!second.resetToDefaults, qPrintable(what));
        QVERIFY2(second.base == first.base && second.hidden == first.hidden, qPrintable(what));
    }
}

void TestToolbarItems::visibleCount_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("count");
    // The window tests below use the same sum: 167 pixels are kept free at scale 1, and 720 - 167
    // = 553 holds ten buttons of 52.
    QTest::newRow("720 at scale 1") << 720 << 37 << 52 << 10;
    // 685 - 167 = 518, and ten buttons need 520, so the count is rounded down to 9.
    QTest::newRow("one pixel short of 10") << 685 << 37 << 52 << 9;
    QTest::newRow("exactly 10") << 687 << 37 << 52 << 10;
    QTest::newRow("scale 1.5") << 1080 << 55 << 78 << 10;
    // 100 - 167 = -67, which divided by 52 and cut toward zero gives -1. The result can thus be
    // negative, and callers must not take it for a size or index.
    QTest::newRow("below the reserve") << 100 << 37 << 52 << -1;
    // A button height of 0 must give 0 and not reach the division.
    QTest::newRow("no button height") << 720 << 37 << 0 << 0;
}

void TestToolbarItems::visibleCount()
{
    QFETCH(int, height);
    QFETCH(int, key);
    QFETCH(int, button);
    QFETCH(int, count);
    QCOMPARE(toolbarVisibleCount(height, key, button), count);
}

void TestToolbarItems::catalogueAndStyle()
{
    QString icon, selected, title, text;
    toolbarItemInfo(18, icon, selected, title, text);
    QVERIFY(icon.endsWith(QLatin1String("resolution_b.png")));
    QCOMPARE(selected, icon);
    QCOMPARE(title, QStringLiteral("ToolTip_Resolution"));
    QCOMPARE(text, QStringLiteral("ToolBtn_ResolutionContent"));
    // The strings still hold the texts of item 18 here, so the check proves that an unknown id
    // clears them. The second id is -1 turned into the largest unsigned value, which a test
    // against the upper bound alone also catches.
    for (unsigned id : {22u, unsigned(-1)}) {
        toolbarItemInfo(id, icon, selected, title, text);
        QVERIFY(icon.isEmpty() && selected.isEmpty() && title.isEmpty() && text.isEmpty());
    }
    QVERIFY(!toolbarItem(-1) && !toolbarItem(22));
    QCOMPARE(QString::fromLatin1(toolbarItem(16)->actionName), QStringLiteral("actionKillprocess"));

    ToolbarStyle style;
    QCOMPARE(style.pixelMetric(QStyle::PM_ToolBarExtensionExtent), 0);
    QCOMPARE(style.pixelMetric(QStyle::PM_SmallIconSize), 0);
    // Metrics other than the two set to zero pass through unchanged, so the value must equal that
    // of a plain proxy style.
    QCOMPARE(style.pixelMetric(QStyle::PM_ToolBarIconSize), QProxyStyle().pixelMetric(QStyle::PM_ToolBarIconSize));
}

void TestToolbarItems::firstStartBuildsTheDefaultToolbar()
{
    // Building the window is enough to repair and store the lists; initialize() is not called in
    // this test.
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
    RodeConfig *config = RodeConfig::getInstance();
    QCOMPARE(config->getRodeConfig(ConfigKeys::ToolbarSetting::base).toString(),
             QStringLiteral("0,1,2,3,4,5,6,7,20,21"));
    QCOMPARE(config->getRodeConfig(ConfigKeys::ToolbarSetting::hidden).toString(),
             QStringLiteral("16,19,9,10,11,14,15,8,12,13,17,18"));
    QCOMPARE(m_fixture->window->toolbar()->toolbarItemIds(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 20, 21}));
    const QStringList names = toolbarNames();
    // Ten items plus six fixed actions. The same six explain the 8 further down, when only two
    // items are on the toolbar.
    QCOMPARE(names.size(), 16);
    QCOMPARE(names.mid(0, 3), (QStringList{"actionFullscreen", "actionKeymap", "actionVolumeup"}));
    QCOMPARE(names.mid(8, 3), (QStringList{"actionPrevDevice", "actionNextDevice", "actionExpandRode"}));
    QCOMPARE(names.mid(12, 3), (QStringList{"actionBack", "actionHome", "actionRecentapp"}));
    // Item 20 on the toolbar means the user has met the new items: no dot.
    QVERIFY(!config->getRodeConfig(ConfigKeys::Preference::tip_switch).toBool());
    // isHidden() is asked because the window is never shown here: isVisible() would be false for
    // the dot in either case.
    QVERIFY(m_fixture->window->toolbar()->expandNewFeatureDot()->isHidden());

    // Without item 20 the dot shows on every load while the switch is on.
    config->setRodeConfig(ConfigKeys::Preference::tip_switch, true);
    reload(QStringLiteral("0,1"), QStringLiteral("2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21"));
    QVERIFY(!m_fixture->window->toolbar()->expandNewFeatureDot()->isHidden());
    QVERIFY(config->getRodeConfig(ConfigKeys::Preference::tip_switch).toBool());
    QCOMPARE(toolbarNames().size(), 8);

    // Reloading rebinds without doubling the connections of the buttons.
    reload(QStringLiteral("5,0"), QStringLiteral("1,2,3,4,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21"));
    QCOMPARE(toolbarNames().mid(0, 2), (QStringList{"actionRotation", "actionFullscreen"}));
    QVERIFY(m_fixture->window->toolbar()->toolbarActionSlots().value(m_fixture->window->toolbar()->toolbarAction(QStringLiteral("actionRotation")))
            == &MainWindow::clickRotateScreen);
}

void TestToolbarItems::featureBitHidesItemWhateverTheRoom()
{
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
    m_fixture->window->initialize();
    m_fixture->window->showNormalWindow();
    reload(QStringLiteral("8,0,15"), QStringLiteral("1,2,3,4,5,6,7,9,10,11,12,13,14,16,17,18,19,20,21"));
    m_fixture->window->updateToolbarAppearance();
    QAction *root = m_fixture->window->toolbar()->toolbarAction(QStringLiteral("actionRoot"));
    QAction *camera = m_fixture->window->toolbar()->toolbarAction(QStringLiteral("actionCamera"));
    QVERIFY(!root->isVisible());
    QVERIFY(!camera->isVisible());
    QVERIFY(m_fixture->window->toolbar()->toolbarAction(QStringLiteral("actionFullscreen"))->isVisible());

    // The bit is changed while the window lives, so the toolbar has to read it anew. The root and
    // camera pointers from before are used again after the reload, which therefore must keep the
    // same QAction objects.
    m_info->featuresupport = 1 << 4;
    reload(QStringLiteral("8,0,15"), QStringLiteral("1,2,3,4,5,6,7,9,10,11,12,13,14,16,17,18,19,20,21"));
    m_fixture->window->updateToolbarAppearance();
    QVERIFY(root->isVisible());
    QVERIFY(!camera->isVisible());
}

void TestToolbarItems::shrinkingHidesTheLastItemsAndGrowingBringsThemBack()
{
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
    m_fixture->window->initialize();
    m_fixture->window->showNormalWindow();
    QWidget *content = m_fixture->window->toolbar()->shapeToolBar()->parentWidget();
    QAction *last = m_fixture->window->toolbar()->toolbarAction(QStringLiteral("actionNextDevice"));
    QAction *first = m_fixture->window->toolbar()->toolbarAction(QStringLiteral("actionFullscreen"));

    // What the window needs in height besides the toolbar's parent widget. Adding it to each
    // wanted height makes the content, and not the window, come out at that size.
    const int extra = m_fixture->window->height() - content->height();
    // Room for nine items: the tenth (21) goes.
    m_fixture->window->resize(m_fixture->window->width(), 9 * 52 + 167 + extra);
    QTRY_COMPARE(content->height(), 9 * 52 + 167);
    QTRY_VERIFY(!last->isVisible());
    QVERIFY(m_fixture->window->toolbar()->toolbarAction(QStringLiteral("actionPrevDevice"))->isVisible());

    // 120 is less than the 167 kept free, so no item has room, but the fixed buttons such as Back
    // must stay.
    m_fixture->window->resize(m_fixture->window->width(), 120 + extra);
    QTRY_VERIFY(!first->isVisible());
    QVERIFY(m_fixture->window->toolbar()->toolbarAction(QStringLiteral("actionBack"))->isVisible());

    // 10 * 52 + 167 = 687 is the smallest height that holds all ten.
    m_fixture->window->resize(m_fixture->window->width(), 10 * 52 + 167 + extra);
    QTRY_VERIFY(last->isVisible());
    QVERIFY(first->isVisible());
}

// Every button lies inside the drawn toolbar, which lies inside the window:
// no label runs past the window's edge, in a window or full screen.
void TestToolbarItems::labelsStayInsideTheWindow()
{
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
    MainWindow *window = m_fixture->window.get();
    window->initialize();
    window->showNormalWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    RodeToolBar *bar = window->toolbar()->shapeToolBar();
    // The windowed pass has to come first, because clickFullscreen() changes the window for the
    // pass after it.
    for (bool fullScreen : {false, true}) {
        if (fullScreen) {
            window->clickFullscreen();
            window->toolbar()->showToolbar();
            // The bar's place is polled, since it need not lie inside the window as soon as
            // showToolbar() returns.
            QTRY_VERIFY(!bar->isHidden() && bar->mapTo(window, QPoint(bar->width(), 0)).x() <= window->width());
        }
        // Delivers pending layout requests now, so that the positions read below are those of the
        // finished layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect barRect(bar->mapTo(window, QPoint(0, 0)), bar->size());
        QVERIFY2(window->rect().contains(barRect), qPrintable(QStringLiteral("bar at %1+%2").arg(barRect.x()).arg(barRect.width())));
        for (QAction *action : bar->actions()) {
            auto *button = qobject_cast<TipToolButton *>(bar->widgetForAction(action));
            // Actions without a TipToolButton, hidden buttons and buttons without a label have no
            // text that could run over the edge.
            if (!button || !button->isVisible() || button->isIconOnly())
                continue;
            const QRect at(button->mapTo(bar, QPoint(0, 0)), button->size());
            const QString where = QStringLiteral("%1 at %2+%3 in %4 (full screen %5)")
                                      .arg(button->objectName()).arg(at.x()).arg(at.width()).arg(bar->width()).arg(fullScreen);
            // The label is fitted to the button's width (TipToolButton): the
            // button must then be no wider than what is drawn of it.
            QVERIFY2(bar->rect().contains(at), qPrintable(where));
        }
    }
}

void TestToolbarItems::moreOpensThePanelWithWhatTheToolbarDoesNotShow()
{
    // Set before the window is built, so that the later check proves that opening the panel clears
    // the switch.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::tip_switch, true);
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
    m_fixture->window->initialize();
    m_fixture->window->showNormalWindow();
    QWidget *content = m_fixture->window->toolbar()->shapeToolBar()->parentWidget();
    const int extra = m_fixture->window->height() - content->height();
    m_fixture->window->resize(m_fixture->window->width(), 9 * 52 + 167 + extra);
    QTRY_COMPARE(content->height(), 9 * 52 + 167);

    auto *more = qobject_cast<QToolButton *>(
        m_fixture->window->toolbar()->shapeToolBar()->widgetForAction(m_fixture->window->toolbar()->toolbarAction(QStringLiteral("actionExpandRode"))));
    QVERIFY(more);
    // The toolbar at the screen's right edge, where the panel beside it need not move to stay on it.
    const int screenRight = QGuiApplication::primaryScreen()->availableGeometry().right();
    // QRect::right() is x + width - 1, hence the + 1 to make the window end exactly at the
    // screen's edge. The same correction is applied to the panel's right edge below.
    m_fixture->window->move(screenRight + 1 - m_fixture->window->width(), 0);
    more->click();
    RodeExpandWidget *panel = m_fixture->window->toolbar()->expandWidget();
    QVERIFY(panel && panel->isVisible());
    // The item without room, then the hidden list less what the phone cannot do.
    QCOMPARE(panel->itemNames(),
             (QStringList{"actionNextDevice", "actionKillprocess", "actionClipboard", "actionMoreMenu"}));
    QVERIFY(!RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::tip_switch).toBool());
    QVERIFY(m_fixture->window->toolbar()->expandNewFeatureDot()->isHidden());
    // Left of the toolbar, at the button's height.
    const QPoint moreTop = more->mapToGlobal(QPoint(0, 0));
    QCOMPARE(panel->geometry().right() + 1, m_fixture->window->mapToGlobal(QPoint(m_fixture->window->width() - 42, 0)).x());
    QVERIFY(panel->geometry().top() <= moreTop.y());

    // The toolbar lets go of the panel at once, but the object may live until the event loop runs.
    // The QPointer turns null when it is really destroyed, so that check has to wait.
    QPointer<RodeExpandWidget> first(panel);
    more->click();
    QVERIFY(!m_fixture->window->toolbar()->expandWidget());
    QTRY_VERIFY(!first);

    // A resize closes it; a click on an offered item leaves it open.
    more->click();
    QVERIFY(m_fixture->window->toolbar()->expandWidget());
    // Sent by hand and handled before sendEvent() returns, so the panel's closing can be checked
    // at once without a real change of size.
    QResizeEvent resize(m_fixture->window->size() + QSize(0, 10), m_fixture->window->size());
    QApplication::sendEvent(m_fixture->window.get(), &resize);
    QVERIFY(!m_fixture->window->toolbar()->expandWidget());
    more->click();
    panel = m_fixture->window->toolbar()->expandWidget();
    panel->findChild<QToolButton *>(QStringLiteral("actionKillprocess"))->click();
    QCOMPARE(m_fixture->window->toolbar()->expandWidget(), panel);
    // Closing the panel directly must also make the toolbar forget it; otherwise the next click on
    // the button would not open a new one.
    panel->close();

    // A left click outside closes it, a right click does not.
    more->click();
    panel = m_fixture->window->toolbar()->expandWidget();
    const QPoint outside = panel->geometry().topLeft() - QPoint(5, 5);
    // The right button comes first because the left one ends the panel. The signal is emitted
    // directly, with a point in screen coordinates just off the panel's top left corner.
    emit m_fixture->window->sigMouseClickGlobal(outside, Qt::RightButton);
    QVERIFY(m_fixture->window->toolbar()->expandWidget());
    emit m_fixture->window->sigMouseClickGlobal(outside, Qt::LeftButton);
    QVERIFY(!m_fixture->window->toolbar()->expandWidget());
}

void TestToolbarItems::editorAndClipboardAreMadeOnce()
{
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
    m_fixture->window->initialize();
    m_fixture->window->clickToolBarEdit();
    ToolBarEdit *edit = m_fixture->window->toolbar()->toolBarEdit();
    QVERIFY(edit && edit->isVisible());
    QCOMPARE(edit->baseList()->width(), 480 - 54);
    // Ten and twelve together make up the 22 items, each listed once.
    QCOMPARE(edit->baseList()->count(), 10);
    QCOMPARE(edit->hiddenList()->count(), 12);

    // Saving writes the lists as the editor shows them, unrepaired.
    delete edit->hiddenList()->takeItem(0);
    edit->saveSetting();
    QCOMPARE(RodeConfig::getInstance()->getRodeConfig(ConfigKeys::ToolbarSetting::hidden).toString(),
             QStringLiteral("19,9,10,11,14,15,8,12,13,17,18"));
    // The settings changed behind the editor: the next click shows them.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::ToolbarSetting::base, QStringLiteral("0,1"));
    m_fixture->window->clickToolBarEdit();
    QCOMPARE(m_fixture->window->toolbar()->toolBarEdit(), edit);
    QCOMPARE(edit->baseList()->count(), 2);
    // Restores the editor's lists and also reloads the live toolbar, which the two counts check
    // separately.
    edit->defaultSetting();
    QCOMPARE(edit->baseList()->count(), 10);
    QCOMPARE(m_fixture->window->toolbar()->toolbarItemIds().size(), 10);

    m_fixture->window->clickClipboard();
    ClipboardDialog *clipboard = m_fixture->window->toolbar()->clipboardDialog();
    QVERIFY(clipboard && clipboard->isVisible());
    clipboard->hide();
    // The clipboard item is in the panel's list by default, so its action works without being on
    // the toolbar. It must show the hidden dialog again and not make a second one.
    m_fixture->window->toolbar()->toolbarAction(QStringLiteral("actionClipboard"))->trigger();
    QCOMPARE(m_fixture->window->toolbar()->clipboardDialog(), clipboard);
    QVERIFY(clipboard->isVisible());
}

// Supplies main() with the application object that the widgets need. The class is declared in a
// source file, so the moc output has to be included after it.
QTEST_MAIN(TestToolbarItems)
#include "tst_toolbaritems.moc"
