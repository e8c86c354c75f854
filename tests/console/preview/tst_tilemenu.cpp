/*
 * Exercises a phone tile's context menu and buttons end to end, with a fake HTTP server and a fake
 * adb in place of the real ones. QtTest runs init and cleanup around each test row: init signs in,
 * loads three phones in two groups and fetches two child accounts, and cleanup drains pending work
 * before the fakes go. Tests bind a tile to a phone id, open its menu through withMenu, then check
 * signals, recorded shop calls, message boxes and the forms the server received. The user, phone,
 * child account and adb managers are process-wide singletons, so state left behind by one row
 * would reach the next. Menu visibility and placement are also checked as plain functions without
 * a window.
 */
#include "preview/PreviewItem.h"

#include "BusSpy.h"
#include "ConsoleSignIn.h"
#include "FakeAdb.h"
#include "FakeHttpServer.h"
#include "MessageBoxAnswerer.h"
#include "ModalDialogWatch.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"

#include "adb/AdbManager.h"
#include "bus/MessageCenter.h"
#include "child_accounts/ChildAccountManager.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "preview/TileMenuRules.h"
#include "shell/ServiceResultCodes.h"
#include "util/SharedHelpers.h"
#include "util/UiHelpers.h"
#include "web_api/ModifyGuestService.h"
#include "windowlink/ClientManager.h"
#include "windowlink/SynchronizerManager.h"
#include "TestWaits.h"

#include <QClipboard>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTranslator>
#include <QWidgetAction>
#include <QtTest>

#include <atomic>
#include <memory>

using Entries = TileMenuRules::Entries;
using State = TileMenuRules::State;
// QTest::addColumn and QFETCH carry values inside QVariant, so both rule types must be declared as
// metatypes before a data table can hold them.
Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(Entries)

namespace {
const QString kAccess = QStringLiteral("/v3/accessctrl.php");
const QString kGuest = QStringLiteral("/v3/userguest.php");
// Both names hold an ampersand and markup. A menu would swallow a single ampersand as a shortcut
// mark and a rich-text label would render the tags, so either mistake changes what the tests read
// back.
const QString kOddName = QStringLiteral("A&B <i>x</i>");
const QString kOddGroup = QStringLiteral("Work & <b>Play</b>");
// The toggle tests depend on these lists: the first account holds p1 and p2, the second only p2.
// On p1's menu the first is therefore checked and the second is not.
const QByteArray kChildren = R"({"rc":0,"data":[
    {"username":"alice.kid","ramname":"kid","alias":"Kid & Co","ramCtrl":1,"list":["p1","p2"]},
    {"username":"alice.aid","ramname":"aid","alias":"Aid","ramCtrl":1,"list":["p2"]}]})";

QString text(const char *key)
{
    // Looks the key up in the tile's own translation context, so expectations follow the loaded
    // language. It must run after initTestCase has installed the translator; before that
    // translate() hands back the key itself.
    return QCoreApplication::translate("PreviewItem", key);
}

// Builds one phone record in the shape the model loads. Feature and status are passed as numbers
// but written as strings, like the other fields; the remaining values are the same for each phone.
QJsonObject phone(const QString &uuid, const QString &name, int feature, int status)
{
    return QJsonObject{{"guestuuid", uuid},         {"ip", "127.0.0.1"},       {"port", "1"},
                       {"nametag", name},           {"module", "m1"},          {"module_tag", "S9 Pro"},
                       {"feature", QString::number(feature)}, {"status", QString::number(status)},
                       {"currenttime", "1700000000"}, {"endtime", "1800000000"}};
}

// Records what the shop's page service is asked for.
class ShopRecorder : public QObject
{
    Q_OBJECT
public:
    // Arguments in order of arrival. Tests compare the whole list, so a surplus call fails as
    // surely as a missing one.
    QVariantList calls;
    // Registered by its name as a string, so it must stay invokable through the meta-object
    // system. A null argument is stored as an invalid QVariant, which keeps the call visible in
    // the count.
    Q_INVOKABLE QVariant onJump(QVariant *argument)
    {
        calls.append(argument ? *argument : QVariant());
        return QVariant();
    }
};

// The visible entries of a menu, with submenus and rows by what they show.
QStringList visibleEntries(QMenu *menu)
{
    QStringList seen;
    for (QAction *action : menu->actions()) {
        if (!action->isVisible())
            continue;
        // The order of these checks matters: a row widget has to be recognised before the
        // fall-through to action text, because what it shows is in its label. Separators become
        // "-" and submenus get brackets, so one list captures order, grouping and kind.
        if (action->isSeparator())
            seen << "-";
        else if (auto *row = qobject_cast<QWidgetAction *>(action))
            seen << row->defaultWidget()->findChild<QLabel *>()->text();
        else if (action->menu())
            seen << "[" + action->menu()->title() + "]";
        else
            seen << action->text();
    }
    return seen;
}

// Matches the exact action text, so names containing an ampersand must be given in escaped form.
// Hidden entries are found too, and a missing one gives null, which withMenu takes as nothing to
// trigger.
QAction *entryNamed(QMenu *menu, const QString &name)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == name)
            return action;
    }
    return nullptr;
}
} // namespace

class TestTileMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void visibilityFollowsAccountAndTile_data();
    void visibilityFollowsAccountAndTile();
    void menuShowsThePhoneWithNamesAsText();
    void menuOpensOnlyForAPhoneUnderThePointer();
    void menuStaysOnScreen_data();
    void menuStaysOnScreen();
    void rowButtonsShopAndPayment();
    void adbSwitchAsksTheRelayAndFollowsItsReports();
    void childAccountToggleSendsTheNewList_data();
    void childAccountToggleSendsTheNewList();
    void assignmentReplyReachesOnlyItsTile();
    void groupMoveAsksThenMoves();

private:
    std::unique_ptr<PreviewItem> boundTile(const QString &uuid);
    // Opens the tile's menu, runs inspect on it and triggers what it returns.
    bool withMenu(PreviewItem *tile, const std::function<QAction *(QMenu *)> &inspect);

    // Installing a translator does not hand over ownership, so it is a member that lives through
    // the whole run.
    QTranslator m_english;
    // The folder comes first because the fake adb is placed inside it. Cleanup resets the three in
    // the opposite order.
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeAdb> m_adb;
    std::unique_ptr<FakeHttpServer> m_server;
    ShopRecorder m_shop;
};

void TestTileMenu::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    QVERIFY(m_english.load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(&m_english);
    // The recorder is registered once for the whole run, which is why init empties its list before
    // each test. cleanupTestCase unregisters it while the object still exists.
    MessageCenter::defaultCenter()->registerModuleServiceMessage("JUMP_TO_PAYMENT", "onJump", &m_shop);
}

void TestTileMenu::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    // Switching ADB off runs adb disconnect: never the machine's own adb.
    m_adb = std::make_unique<FakeAdb>(m_folder->path());
    QVERIFY(m_adb->isInstalled());
    m_server = std::make_unique<FakeHttpServer>();
    // Only the list request gets account data; other actions on this path, such as authorising,
    // simply succeed. A test that needs a refusal replaces this handler, and the next init brings
    // it back.
    m_server->setHandler(kAccess, [](const FakeHttpRequest &request) {
        if (request.form.value("action").toString() == QLatin1String("authList")) {
            return FakeHttpReply::rawJson(kChildren);
        }
        return FakeHttpReply::rawJson(R"({"rc":0})");
    });
    m_server->setReply(kGuest, FakeHttpReply::json({{"rc", 0}}));
    UserManager *user = signInAlice(*m_server);
    // Puts the signed-in user back to a main account. The menu test turns this same object into a
    // child account, and without the reset that would carry over.
    user->isram = false;
    user->ramCtrl = -1;
    ModifyGuestService::getInstance()->startService();

    // Each phone covers one case: p1 sits in the default group and shows the ADB row, p2 has
    // feature 0 and lacks that row, and p3 is in the second group with the status the tests use as
    // expired.
    const QJsonArray groups{
        QJsonObject{{"groupid", "1"}, {"groupname", "Main"}, {"isdefault", "1"},
                    {"list", QJsonArray{phone("p1", kOddName, 64, 0), phone("p2", "two", 0, 0)}}},
        QJsonObject{{"groupid", "2"}, {"groupname", kOddGroup}, {"isdefault", "0"},
                    {"list", QJsonArray{phone("p3", "three", 64, 3)}}}};
    PhoneManager *model = PhoneManager::getInstance();
    model->onReloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);
    // Gives the phones' module an allowed upgrade target; the menus expected for p1 and p2 include
    // the upgrade entry.
    model->onReloadPackage(R"([{"module":"m1","feature_support":"-1","allow_upgrade":["m2-1"]}])");

    ChildAccountManager *children = ChildAccountManager::getInstance();
    // The spy is attached before the request goes out, so the answer cannot slip past. The
    // distribute submenu needs these accounts in place before a test opens it.
    QSignalSpy listed(children, &ChildAccountManager::sig_refreshChildAccountList);
    children->requestAccountList();
    QVERIFY(listed.wait(TestWaits::reply));
    // Drops the requests made while setting up. Tests count from zero and read the first request
    // by index, so a leftover would shift both.
    m_server->clearRequests();
    m_shop.calls.clear();
}

void TestTileMenu::cleanup()
{
    // A toggle test can end while the refreshed account list is still on its way. Waiting until
    // the manager owns no replies keeps an answer from landing in the next test or after the
    // server has gone.
    QTRY_COMPARE_WITH_TIMEOUT(ChildAccountManager::getInstance()->findChildren<QNetworkReply *>().size(), 0, TestWaits::reply);
    // Asks for an existing manager only, so tests that did not touch ADB do not create one here.
    // Ports are closed first, then the disconnect processes are awaited, because they run the fake
    // adb that is removed below.
    if (AdbManager *adb = AdbManager::getInstanceIfAny()) {
        adb->disableAllAdb();
        QTRY_VERIFY(adb->adbUuids().isEmpty());
        QVERIFY(adb->waitForDisconnects(TestWaits::reply));
    }
    PhoneManager::getInstance()->clear();
    // Objects passed to deleteLater are destroyed here, while the server and folder they may refer
    // to still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_server.reset();
    m_adb.reset();
    m_folder.reset();
}

void TestTileMenu::cleanupTestCase()
{
    MessageCenter::defaultCenter()->unregisterModuleServiceMessage("JUMP_TO_PAYMENT");
    ModifyGuestService::getInstance()->stopService();
    SynchronizerManager::release();
    ClientManager::release();
}

// Returns a shown, parentless tile that the caller owns. Its fixed size matters: the tests use
// points such as (30, 40) as inside and (-20, -20) as outside.
std::unique_ptr<PreviewItem> TestTileMenu::boundTile(const QString &uuid)
{
    auto tile = std::make_unique<PreviewItem>();
    tile->resize(144, 292);
    tile->setUuid(uuid, false);
    tile->show();
    return tile;
}

bool TestTileMenu::withMenu(PreviewItem *tile, const std::function<QAction *(QMenu *)> &inspect)
{
    // The watcher must be armed before the menu opens. Both conditions are read right after
    // showMenu without spinning the event loop, so this relies on the call returning only once the
    // menu has closed. The result is true if inspect ran and the tile no longer reports an open
    // menu.
    const auto seen = whenMenuOpens(inspect);
    tile->showMenu(tile->mapToGlobal(QPoint(10, 10)));
    return *seen && !tile->openMenu();
}

void TestTileMenu::visibilityFollowsAccountAndTile_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<Entries>("expected");

    // The baseline is a main account with a running phone that supports ADB and can be upgraded.
    // Rows start from copies of it and of its expected entries; some then build on the row before,
    // so moving a row can change its meaning.
    State normal;
    normal.adbFeature = true;
    normal.upgradable = true;
    Entries all;
    all.groupMenu = all.distributeMenu = all.adbRow = all.deviceSeparator = true;
    all.restartAndRestore = all.changeMotherboard = all.upgrade = true;
    QTest::newRow("main account, phone running") << normal << all;

    State s = normal;
    Entries e = all;
    s.adbFeature = false;
    s.upgradable = false;
    e.adbRow = e.upgrade = false;
    QTest::newRow("no ADB, package not upgradable") << s << e;

    // Control 0 takes away both submenus. Control 1 gives back the group menu only: handing phones
    // to child accounts stays with the main account.
    s = normal;
    s.childAccount = true;
    s.ramCtrl = 0;
    e = all;
    e.groupMenu = e.distributeMenu = false;
    QTest::newRow("child account, control 0") << s << e;
    s.ramCtrl = 1;
    e.groupMenu = true;
    QTest::newRow("child account, control 1") << s << e;

    s = normal;
    s.groupsEnabled = false;
    e = all;
    e.groupMenu = false;
    QTest::newRow("groups switched off") << s << e;

    // Expectations start from a default Entries here, naming only what remains: groups,
    // distribution and deletion. For a child account with control 0 none of these is left.
    s = normal;
    s.expired = true;
    e = Entries();
    e.groupMenu = e.distributeMenu = e.destroy = true;
    QTest::newRow("expired") << s << e;
    s.childAccount = true;
    s.ramCtrl = 0;
    e = Entries();
    QTest::newRow("expired, child account") << s << e;

    // Optimising hides the ADB row, the device separator and restart/restore but keeps the
    // hardware change. Maintenance, cloning and no-click hide that as well and share one
    // expectation; each flag is cleared before the next is set, so every row tests a single cause.
    s = normal;
    s.optimizing = true;
    e = all;
    e.adbRow = e.deviceSeparator = e.restartAndRestore = false;
    QTest::newRow("optimising keeps new hardware") << s << e;
    s.optimizing = false;
    s.maintaining = true;
    e.changeMotherboard = false;
    QTest::newRow("maintenance") << s << e;
    s.maintaining = false;
    s.cloning = true;
    QTest::newRow("cloning") << s << e;
    s.cloning = false;
    s.noClick = true;
    QTest::newRow("no click") << s << e;

    // Unlike the busy states above, a sync lead leaves the ADB row in place while the device
    // actions and their separator go.
    s = normal;
    s.syncBusy = true;
    e = all;
    e.deviceSeparator = e.restartAndRestore = e.changeMotherboard = false;
    QTest::newRow("a window leads the sync") << s << e;

    // Only restart/restore disappears at -2, and at 0 the full menu is expected, so the rule must
    // not treat the two wait states alike.
    s = normal;
    s.waitState = -2;
    e = all;
    e.restartAndRestore = false;
    QTest::newRow("deep restart") << s << e;
    s.waitState = 0;
    QTest::newRow("restarting") << s << all;
}

void TestTileMenu::visibilityFollowsAccountAndTile()
{
    QFETCH(State, state);
    QFETCH(Entries, expected);
    const Entries got = TileMenuRules::entries(state);
    // Entries has no printed form for QCOMPARE to show, so the message spells out the eight flags
    // as 0 or 1 and a failing row tells which one differs.
    QVERIFY2(got == expected, qPrintable(QStringLiteral("group %1 distribute %2 destroy %3 adb %4 separator %5 "
                                                        "restart %6 hardware %7 upgrade %8")
                                             .arg(got.groupMenu)
                                             .arg(got.distributeMenu)
                                             .arg(got.destroy)
                                             .arg(got.adbRow)
                                             .arg(got.deviceSeparator)
                                             .arg(got.restartAndRestore)
                                             .arg(got.changeMotherboard)
                                             .arg(got.upgrade)));
}

void TestTileMenu::menuShowsThePhoneWithNamesAsText()
{
    auto tile = boundTile("p1");
    QCOMPARE(tile->nameLabel()->textFormat(), Qt::PlainText);
    // Results are gathered inside the callback and compared after the menu has closed. The QtTest
    // macros leave with a plain return, which does not fit a callback that returns an action.
    QStringList entries;
    QStringList groups;
    QStringList children;
    QList<bool> groupChecks;
    QList<bool> childChecks;
    bool pictures = false;
    QVERIFY(withMenu(tile.get(), [&](QMenu *menu) -> QAction * {
        entries = visibleEntries(menu);
        for (QAction *action : tile->groupMenu()->actions()) {
            groups << action->text();
            groupChecks << action->isChecked();
        }
        for (QAction *action : tile->distributeMenu()->actions()) {
            children << action->text();
            childChecks << action->isChecked();
        }
        // Every action row has its picture, so the rows line up and share one height.
        pictures = true;
        // These five entries must exist for p1, since each lookup is dereferenced. A missing
        // picture shows as a null pixmap and turns the flag false for good.
        for (const char *key : {"Action_Restart", "Action_Restore", "Action_ChangeMotherBoard", "Action_Upgrade",
                                "Action_Renewal"})
            pictures = pictures && !entryNamed(menu, text(key))->icon().pixmap(16).isNull();
        return nullptr;
    }));
    // The device name is expected raw because it appears in a label row, while the submenu names
    // below are action texts and need escaping.
    QCOMPARE(entries, (QStringList{text("Lb_DeviceID") + "p1", text("Lb_DeviceName") + kOddName,
                                   text("Lb_ModuleTag") + "S9 Pro", "-", text("Action_Restart"),
                                   text("Action_Restore"), text("Action_ChangeMotherBoard"), "-",
                                   text("Action_Upgrade"), text("Action_Renewal"), "-",
                                   "[" + text("Action_ChangeGroup") + "]", "[" + text("Action_Distribute") + "]",
                                   "-", text("Lb_AdbConnect")}));
    QVERIFY(pictures);
    // The user's names, shown as typed: no shortcut marks, no markup.
    QCOMPARE(groups, (QStringList{PhoneManager::defaultGroupName(), escapeMnemonics(kOddGroup), QString(),
                                  text("Action_AddGroup")}));
    // The four flags match the default group, the second group, a separator with empty text, and
    // the add entry. Only p1's own group is checked.
    QCOMPARE(groupChecks, (QList<bool>{true, false, false, false}));
    QCOMPARE(children, (QStringList{"Kid && Co", "Aid"}));
    QCOMPARE(childChecks, (QList<bool>{true, false}));

    // An expired phone offers deletion and renewal, not the device actions.
    tile->setUuid("p3", false);
    QVERIFY(withMenu(tile.get(), [&](QMenu *menu) -> QAction * {
        entries = visibleEntries(menu);
        return nullptr;
    }));
    // The trailing separator is expected: the list reads each action's visible flag, which stays
    // set even when nothing follows it.
    QCOMPARE(entries, (QStringList{text("Lb_DeviceID") + "p3", text("Lb_DeviceName") + "three",
                                   text("Lb_ModuleTag") + "S9 Pro", "-", text("Action_Renewal"), "-",
                                   "[" + text("Action_ChangeGroup") + "]", "[" + text("Action_Distribute") + "]",
                                   text("Action_Destory"), "-"}));

    // A child account without control sees neither groups nor children.
    UserManager::getInstance()->isram = true;
    // Set before the tile is rebound and its menu opened again. The change is made on the shared
    // user, and the next init undoes it.
    UserManager::getInstance()->ramCtrl = 0;
    tile->setUuid("p2", false);
    QVERIFY(withMenu(tile.get(), [&](QMenu *menu) -> QAction * {
        entries = visibleEntries(menu);
        return nullptr;
    }));
    // Skips the three information rows, which the earlier comparisons already cover. No ADB row
    // follows the last separator because p2 has feature 0.
    QCOMPARE(entries.mid(3), (QStringList{"-", text("Action_Restart"), text("Action_Restore"),
                                          text("Action_ChangeMotherBoard"), "-", text("Action_Upgrade"),
                                          text("Action_Renewal"), "-"}));
}

void TestTileMenu::menuStaysOnScreen_data()
{
    QTest::addColumn<QRect>("menu");
    QTest::addColumn<QPoint>("placed");
    // A screen's room of 1000 x 800 from (100, 0).
    QTest::newRow("room enough") << QRect(500, 300, 200, 300) << QPoint(500, 300);
    // The room ends at x = 100 + 1000 = 1100. A menu of width 200 at 950 would reach 1150, so it
    // moves left to 1100 - 200 = 900.
    QTest::newRow("at the right edge") << QRect(950, 300, 200, 300) << QPoint(900, 300);
    // 900 + 200 is exactly 1100, which still fits; this row catches an off-by-one at the edge.
    QTest::newRow("right at the room's end") << QRect(900, 300, 200, 300) << QPoint(900, 300);
    // 700 + 300 = 1000 passes the bottom at 800, so y becomes 800 - 300 = 500 and x is left alone.
    // The next row needs both corrections at once.
    QTest::newRow("below the bottom") << QRect(500, 700, 200, 300) << QPoint(500, 500);
    QTest::newRow("bottom-right corner") << QRect(1050, 750, 200, 300) << QPoint(900, 500);
    // Aligning the right edges would give 1100 - 1200 = -100. The left edge wins, so the menu
    // starts at 100 and its beginning stays readable.
    QTest::newRow("wider than the room") << QRect(300, 0, 1200, 300) << QPoint(100, 0);
}

void TestTileMenu::menuStaysOnScreen()
{
    QFETCH(QRect, menu);
    QFETCH(QPoint, placed);
    QCOMPARE(TileMenuRules::placeOnScreen(menu, QRect(100, 0, 1000, 800)), placed);
}

void TestTileMenu::menuOpensOnlyForAPhoneUnderThePointer()
{
    auto tile = boundTile("p1");
    // Pointer positions are compared with the tile's place on screen, which is dependable only
    // once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(tile.get()));
    QCursor::setPos(tile->mapToGlobal(QPoint(-20, -20)));
    MessageCenter::defaultCenter()->postModuleMessage("PREV_CHECK_SHOW_MENU", nullptr);
    QCoreApplication::processEvents();
    QVERIFY(!tile->openMenu());

    QPoint openedAt;
    // A menu opened by the message must appear at the pointer itself, so the same global point
    // serves as cursor position and as expected position.
    const QPoint inside = tile->mapToGlobal(QPoint(30, 40));
    QCursor::setPos(inside);
    const auto seen = whenMenuOpens([&](QMenu *menu) -> QAction * {
        openedAt = menu->pos();
        return nullptr;
    });
    MessageCenter::defaultCenter()->postModuleMessage("PREV_CHECK_SHOW_MENU", nullptr);
    QTRY_VERIFY(*seen);
    QCOMPARE(openedAt, inside);

    // The "more" button opens it just below itself.
    QPushButton *more = tile->moreButton();
    more->show();
    // The height is taken while the menu is open, since the check on the screen's edge needs it
    // after the menu has closed.
    int menuHeight = 0;
    const auto below = whenMenuOpens([&](QMenu *menu) -> QAction * {
        openedAt = menu->pos();
        menuHeight = menu->height();
        return nullptr;
    });
    more->click();
    QVERIFY(*below);
    // Pushed up only as far as the screen's edge needs.
    const QPoint under = more->mapToGlobal(QPoint(0, more->height() + 1));
    QCOMPARE(openedAt.x(), under.x());
    QVERIFY(openedAt.y() <= under.y());
    // QRect::bottom() is the last row inside, hence the + 1. On a screen 800 high starting at 0 it
    // is 799, and a menu 300 high pushed up to y = 500 ends at 500 + 300 = 800.
    QVERIFY(openedAt.y() == under.y() || openedAt.y() + menuHeight == more->screen()->geometry().bottom() + 1);

    // The bound tile has to go first, or it could answer the next message itself if the two
    // windows overlap. The new tile gets no phone id, so it must stay silent even under the
    // pointer.
    tile.reset();
    PreviewItem unbound;
    unbound.resize(144, 292);
    unbound.show();
    QCursor::setPos(unbound.mapToGlobal(QPoint(30, 40)));
    MessageCenter::defaultCenter()->postModuleMessage("PREV_CHECK_SHOW_MENU", nullptr);
    QCoreApplication::processEvents();
    QVERIFY(!unbound.openMenu());
}

void TestTileMenu::rowButtonsShopAndPayment()
{
    auto tile = boundTile("p1");
    QVERIFY(QTest::qWaitForWindowExposed(tile.get()));
    tile->copyUuidButton()->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("p1"));
    QSignalSpy rename(tile.get(), &PreviewItem::sigChangeNameTag);
    QSignalSpy addGroup(tile.get(), &PreviewItem::sigClickAddGroup);
    tile->renameButton()->click();
    // The entry comes from the submenu, although withMenu opened the parent menu; triggering it
    // there is enough to emit the tile's signal.
    QVERIFY(withMenu(tile.get(), [&](QMenu *) { return entryNamed(tile->groupMenu(), text("Action_AddGroup")); }));
    QCOMPARE(rename.count(), 1);
    QCOMPARE(rename.at(0).at(0).toString(), QStringLiteral("p1"));
    QCOMPARE(addGroup.count(), 1);

    QVERIFY(withMenu(tile.get(), [](QMenu *menu) { return entryNamed(menu, text("Action_Upgrade")); }));
    QVERIFY(withMenu(tile.get(), [](QMenu *menu) { return entryNamed(menu, text("Action_Renewal")); }));
    // Each call carries a number followed by the phone ids: 2 for the upgrade entry and 1 for
    // renewal, in the order they were triggered.
    QCOMPARE(m_shop.calls, (QVariantList{QVariantList{2, QStringList{"p1"}}, QVariantList{1, QStringList{"p1"}}}));
    m_shop.calls.clear();

    // The add-phone tile's button counts only inside itself.
    PreviewItem addTile;
    addTile.resize(144, 292);
    addTile.setUuid(QString(), false);
    addTile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&addTile));
    QPushButton *first = addTile.firstPaymentButton();
    QVERIFY(first->isVisible());
    // click() carries no pointer position, so the cursor is placed by hand. The second click, with
    // the cursor outside the tile, must leave no call behind.
    QCursor::setPos(addTile.mapToGlobal(first->geometry().center()));
    first->click();
    QCursor::setPos(addTile.mapToGlobal(QPoint(-5, -5)));
    first->click();
    // The explicit QVariant keeps the inner list as one element. Without it, a braced list holding
    // a single list could be taken as a copy of that list.
    QCOMPARE(m_shop.calls, (QVariantList{QVariant(QVariantList{0})}));
    m_shop.calls.clear();

    // The expired tile's button counts only on the renewal text.
    tile->setUuid("p3", false);
    QPushButton *second = tile->secondPaymentButton();
    QVERIFY(second->isVisible());
    const QRect link = tile->renewalTextRect();
    // Both clicks use the height of the renewal text. The middle of the tile lies on the text and
    // x = 1 lies left of it, so only the first may reach the shop.
    QCursor::setPos(tile->mapToGlobal(QPoint(tile->width() / 2, link.center().y())));
    second->click();
    QCursor::setPos(tile->mapToGlobal(QPoint(1, link.center().y())));
    second->click();
    QCOMPARE(m_shop.calls, (QVariantList{QVariant(QVariantList{1, QStringList{"p3"}})}));
}

void TestTileMenu::adbSwitchAsksTheRelayAndFollowsItsReports()
{
    AdbManager *adb = AdbManager::getInstance();
    // The spies are set up before the tiles because binding a tile already asks for its port, once
    // per tile.
    QSignalSpy refreshes(adb, &AdbManager::sig_refreshAdbPort);
    QSignalSpy enables(adb, &AdbManager::sig_enableAdb);
    QSignalSpy disables(adb, &AdbManager::sig_disableAdb);
    auto tile = boundTile("p1");
    auto other = boundTile("p2");
    QCOMPARE(refreshes.count(), 2);
    QCOMPARE(refreshes.at(0).at(0).toString(), QStringLiteral("p1"));

    tile->adbSwitch()->click();
    QCOMPARE(enables.count(), 1);
    QCOMPARE(enables.at(0).at(0).toStringList(), QStringList{"p1"});
    QTRY_VERIFY(tile->adbLabel()->text() != text("Lb_AdbConnect"));
    // This signal returns a value: the connected slot's result comes back through the emit, so it
    // reads the port the relay holds for p1.
    const int port = emit adb->sig_getAdbPort("p1");
    QVERIFY(port >= AdbManager::kFirstPort);
    QCOMPARE(tile->adbLabel()->text(), text("Lb_AdbConnectPort").arg(port));
    QVERIFY(tile->adbSwitch()->isChecked());
    // Reports carry a phone id, and a tile bound to another phone has to ignore them.
    QVERIFY(!other->adbSwitch()->isChecked());
    QCOMPARE(other->adbLabel()->text(), text("Lb_AdbConnect"));

    // A report moves the switch without asking the relay for anything.
    emit adb->sig_updatePort("p1", QString());
    // An empty port means closed. Setting the switch from a report must not count as a user's
    // toggle, or the tile would answer each report with a new request; the unchanged enable and
    // disable counts show that it does not.
    QVERIFY(!tile->adbSwitch()->isChecked());
    QCOMPARE(tile->adbLabel()->text(), text("Lb_AdbConnect"));
    emit adb->sig_updatePort("p1", QString::number(port));
    QVERIFY(tile->adbSwitch()->isChecked());
    QCOMPARE(enables.count(), 1);
    QCOMPARE(disables.count(), 0);

    // Rebinding asks again; the user's toggle off closes the port.
    tile->setUuid("p1", false);
    QTRY_COMPARE(refreshes.count(), 3);
    tile->adbSwitch()->click();
    QCOMPARE(disables.count(), 1);
    QTRY_COMPARE(tile->adbLabel()->text(), text("Lb_AdbConnect"));
    QCOMPARE(emit adb->sig_getAdbPort("p1"), 0);
    // The disconnect runs as a separate process, so it must finish before its calls are counted.
    // Exactly one is expected, although the reports emitted above also switched the tile off once.
    QVERIFY(adb->waitForDisconnects(TestWaits::reply));
    QCOMPARE(m_adb->callsWith("disconnect").size(), 1);
}

void TestTileMenu::childAccountToggleSendsTheNewList_data()
{
    QTest::addColumn<QString>("tileUuid");
    QTest::addColumn<QString>("child");
    QTest::addColumn<QString>("guestuuid");
    // The field holds the account's whole new list joined with hyphens, not just the change. Aid
    // has p2, so adding p1 gives p2-p1; Kid has p1 and p2, so removing p1 leaves p2.
    QTest::newRow("checking adds the phone") << "p1" << "Aid" << "p2-p1";
    QTest::newRow("unchecking keeps the others") << "p1" << "Kid && Co" << "p2";
    QTest::newRow("unchecking the last phone") << "p2" << "Aid" << "";
}

void TestTileMenu::childAccountToggleSendsTheNewList()
{
    QFETCH(QString, tileUuid);
    QFETCH(QString, child);
    QFETCH(QString, guestuuid);
    auto tile = boundTile(tileUuid);
    QVERIFY(withMenu(tile.get(), [&](QMenu *) -> QAction * {
        // toggle() already does the work, so the callback returns null. Returning the action would
        // make withMenu trigger it, flipping it back.
        entryNamed(tile->distributeMenu(), child)->toggle();
        return nullptr;
    }));
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, kAccess));
    QVariantMap form = m_server->requests(kAccess).at(0).form;
    // The signature is left out of the comparison. The rest of the form is compared as a whole, so
    // an extra field fails as well as a missing one.
    form.remove("sign");
    const QString username = child == "Aid" ? "alice.aid" : "alice.kid";
    QCOMPARE(form, (QVariantMap{{"action", "authorize"}, {"channel", getChannel()}, {"ramname", username},
                                {"guestuuid", guestuuid}, {"username", "alice"}, {"accesstoken", "user-token"},
                                {"system", "windows"}}));
    // The answer refreshes the child accounts, so the next menu shows it.
    QVERIFY(m_server->waitForRequests(2, TestWaits::reply, kAccess));
    QCOMPARE(m_server->lastRequest(kAccess).form.value("action").toString(), QStringLiteral("authList"));
}

void TestTileMenu::assignmentReplyReachesOnlyItsTile()
{
    // Answers wait for the test, so the tile can change before they arrive.
    auto gate = std::make_shared<std::atomic<bool>>(true);
    // The gate is shared with the handler by a counted pointer, so it stays valid as long as the
    // handler does, and it is atomic because the handler sleeps while the test goes on. Waiting
    // ends after 1000 rounds of 10 ms, about ten seconds, even if the gate stays shut. List
    // requests pass at once.
    m_server->setHandler(kAccess, [gate](const FakeHttpRequest &request) {
        if (request.form.value("action").toString() == QLatin1String("authList"))
            return FakeHttpReply::rawJson(kChildren);
        for (int i = 0; i < 1000 && !*gate; ++i)
            QThread::msleep(10);
        return FakeHttpReply::rawJson(R"({"rc":-6})");
    });
    // The served list is fixed, so Aid is without p1 each time the menu opens and the same toggle
    // can be repeated.
    auto toggleAid = [this](PreviewItem *tile) {
        return withMenu(tile, [tile](QMenu *) -> QAction * {
            entryNamed(tile->distributeMenu(), "Aid")->toggle();
            return nullptr;
        });
    };
    auto tile = boundTile("p1");
    QSignalSpy answered(tile->menuNetwork(), &QNetworkAccessManager::finished);

    // A service error is shown on the tile of the phone it was about.
    {
        // This answerer lives only within the block, so the box it presses is not counted by the
        // one used for the later steps.
        MessageBoxAnswerer boxes({MessageBoxAnswerer::press(text("Btn_OK"))});
        QVERIFY(toggleAid(tile.get()));
        QVERIFY(answered.wait(TestWaits::reply));
        QCOMPARE(boxes.answered(), 1);
        QVERIFY(boxes.texts(0).contains(errorCodeText(-6)));
        QVERIFY(m_server->waitForRequests(2, TestWaits::reply, kAccess));
    }

    // Bound to another phone before the answer: nothing shows on it, the
    // child accounts are still fetched again.
    MessageBoxAnswerer boxes({MessageBoxAnswerer::press(text("Btn_OK"))});
    *gate = false;
    // With the gate shut the answer cannot arrive before the tile is bound to p2, which makes the
    // order certain.
    QVERIFY(toggleAid(tile.get()));
    tile->setUuid("p2", false);
    *gate = true;
    QVERIFY(answered.wait(TestWaits::reply));
    // Each completed toggle costs two requests, the change and the renewed list, so two toggles
    // make four.
    QVERIFY(m_server->waitForRequests(4, TestWaits::reply, kAccess));
    QCOMPARE(boxes.answered(), 0);

    // Gone before the answer: nothing at all.
    *gate = false;
    tile->setUuid("p1", false);
    QVERIFY(toggleAid(tile.get()));
    // The request must have reached the server before the tile is destroyed, or there would be no
    // late answer to test. It is counted while its answer is still held back.
    QVERIFY(m_server->waitForRequests(5, TestWaits::reply, kAccess));
    tile.reset();
    *gate = true;
    // Something that must not happen gives no signal to wait for, so a fixed pause lets a late
    // answer show itself. The total stays at 2 + 2 + 1 = 5 because no list is fetched after the
    // tile has gone.
    QTest::qWait(300);
    QCOMPARE(boxes.answered(), 0);
    QCOMPARE(m_server->requestCount(kAccess), 5);
}

void TestTileMenu::groupMoveAsksThenMoves()
{
    auto tile = boundTile("p1");
    PhoneManager *model = PhoneManager::getInstance();
    // Selected beforehand so that the check after the move can show that moving a phone clears its
    // selection.
    model->findItem("p1")->setSelected(true, false);
    BusSpy bus({"UPDATE_DATA", "REFRESH_REMOTE_LIST"});

    // Its own group: nothing to ask, nothing to send.
    MessageBoxAnswerer none({});
    QVERIFY(withMenu(tile.get(), [&](QMenu *) { return entryNamed(tile->groupMenu(), PhoneManager::defaultGroupName()); }));
    QCOMPARE(none.answered(), 0);

    {
        MessageBoxAnswerer cancel({MessageBoxAnswerer::press(text("Btn_Cancel"))});
        // The entry is found by its escaped name, while the question must quote the name as typed.
        // Cancelling leaves both the model and the bus untouched.
        QVERIFY(withMenu(tile.get(), [&](QMenu *) { return entryNamed(tile->groupMenu(), escapeMnemonics(kOddGroup)); }));
        QCOMPARE(cancel.answered(), 1);
        QVERIFY(cancel.texts(0).contains(text("Tips_AreYouSureToMoveToGroup").arg(kOddGroup)));
    }
    QCOMPARE(model->groupNameOf("p1"), QStringLiteral("Main"));
    QCOMPARE(bus.count("UPDATE_DATA"), 0);

    MessageBoxAnswerer ok({MessageBoxAnswerer::press(text("Btn_OK"))});
    QVERIFY(withMenu(tile.get(), [&](QMenu *) { return entryNamed(tile->groupMenu(), escapeMnemonics(kOddGroup)); }));
    QCOMPARE(ok.answered(), 1);
    // The model follows at once; the service is told, and then asked again.
    QCOMPARE(model->groupNameOf("p1"), kOddGroup);
    QVERIFY(!model->findItem("p1")->isSelected());
    QCOMPARE(bus.count("UPDATE_DATA"), 1);
    // Sending happens after the local move, so the request is awaited. It names the target group
    // by its id, 2, and not by its name.
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, kGuest));
    const FakeHttpRequest request = m_server->lastRequest(kGuest);
    QCOMPARE(request.form.value("action").toString(), QStringLiteral("modifygroupname"));
    QCOMPARE(request.form.value("guestuuid").toString(), QStringLiteral("p1"));
    QCOMPARE(request.form.value("groupid").toString(), QStringLiteral("2"));
    QTRY_COMPARE(bus.count("REFRESH_REMOTE_LIST"), 1);
    // The service's reply posts from the GUI thread.
    QVERIFY(bus.postedOnlyFrom("REFRESH_REMOTE_LIST", QThread::currentThread()));
    QCOMPARE(m_server->requestCount(kGuest), 1);
}

// Supplies the QApplication that widgets need and runs the slots. The moc include below it is
// required because classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(TestTileMenu)
#include "tst_tilemenu.moc"
