/*
 * Drives the main window through sign-in, account refresh, sign-out and the account dialogs
 * against a simulated service, then checks the user record, the widgets, the requests the service
 * received and the log. init() builds a new service and window for each data row, but the user
 * record, the configuration and the heartbeat timer are process-wide singletons, so state a row
 * depends on has to be set before it runs. Many tests start from autoLogin(), which stores an
 * account, starts the login and waits for the user button. Menus and modal boxes are handled by
 * callbacks or answerers, which must be armed before the step that opens the box.
 */
#include "account/DestoryAccountDialog.h"
#include "account/PingManager.h"
#include "account/RebindPhoneDialog.h"
#include "account/ThirdPartyLoginDialog.h"
#include "account/UnbindDialog.h"
#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "help/NetworkChecker.h"
#include "login/AccountConventions.h"
#include "login/LoginDialog.h"
#include "login/LoginRequester.h"
#include "login/MainLoginWidget.h"
#include "login/SavedPasswordEdit.h"
#include "mainwindow/MainWindow.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleGlobals.h"
#include "shell/ConsoleLog.h"
#include "shell/ServiceResultCodes.h"
#include "shortcuts/BosskeyManager.h"
#include "storage/ConfigDBManager.h"
#include "util/ProgramLogFile.h"

#include "../login/LoginTestFixture.h"

#include "BusSpy.h"
#include "DrawnButtonText.h"
#include "FakeGlobalHotKeyBackend.h"
#include "FakeProcessLauncher.h"
#include "MessageBoxAnswerer.h"
#include "ConsoleLogFile.h"
#include "ModalDialogWatch.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidgetAction>
#include <QThreadPool>
#include <QtTest>

#include <functional>
#include <memory>

// Makes the list usable as a test-data column: addColumn() and QFETCH in the wired-network test
// store it in the meta-type system. The macro has to stand at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(QList<NetworkChecker::Adapter>)

namespace {
// Looks the key up in the MainWindow translation context, so expected texts follow the English
// catalogue that initTestCase() installs. translate() gives back the key itself when it finds no
// entry.
QString loginStateText(const char *key)
{
    return QCoreApplication::translate("MainWindow", key);
}

// Searches the labels at every depth below the box and accepts the first whose whole text equals
// the given one. A label that merely contains the text does not count, so callers pass the
// complete message with its arguments filled in.
bool loginStateShows(QWidget *box, const QString &text)
{
    for (const QLabel *label : box->findChildren<QLabel *>()) {
        if (label->text() == text)
            return true;
    }
    return false;
}

// The user menu while it runs modally: its entries as texts ("block" for the
// user-info block, "-" for a separator), the block itself; then closes it.
struct OpenedMenu
{
    // Visible entries in menu order, so a comparison checks their order as well as their presence.
    QStringList entries;
    bool sawMenu = false;
    bool changeButtonVisible = false;
    bool phoneVisible = false;
    QString phoneText;
};

// Arms the reading of the next menu and must therefore be called before the click on the user
// button. The result is shared between the caller and the callback, so it stays valid for
// whichever of them lives longer. Its fields keep their defaults until the menu has opened, which
// is why callers check sawMenu first.
std::shared_ptr<OpenedMenu> whenUserMenuOpens()
{
    auto opened = std::make_shared<OpenedMenu>();
    whenMenuOpens([opened](QMenu *menu) -> QAction * {
        opened->sawMenu = true;
        for (QAction *action : menu->actions()) {
            // An entry hidden for the account kind must not show up in the list, or the child
            // account's menu would compare like the main account's.
            if (!action->isVisible())
                continue;
            if (action->isSeparator())
                opened->entries << QStringLiteral("-");
            else if (qobject_cast<QWidgetAction *>(action))
                opened->entries << QStringLiteral("block");
            else
                opened->entries << action->text();
        }
        // Looked up by object name. Without a block the three fields keep their defaults: both
        // flags false and the number empty.
        QWidget *block = menu->findChild<QWidget *>(QStringLiteral("mainwindow_userinfo_widget"));
        if (block) {
            auto *change = block->findChild<QPushButton *>(QStringLiteral("mainwindow_userinfo_changenike"));
            auto *phone = block->findChild<QLabel *>(QStringLiteral("mainwindow_userinfo_phonenum"));
            // isHidden() tells whether the button itself was hidden; isVisible() would also depend
            // on all its parents being shown.
            opened->changeButtonVisible = change && !change->isHidden();
            opened->phoneVisible = phone && !phone->isHidden();
            opened->phoneText = phone ? phone->text() : QString();
        }
        // The menu is only read, so no action is handed back.
        return nullptr;
    });
    return opened;
}

// The provider's page without a web engine: it only remembers what it was asked to load.
class FakeProviderPage : public ProviderPageView
{
public:
    using ProviderPageView::ProviderPageView;
    void load(const QUrl &url) override { loaded = url; }
    // Tells accountActionsOpenTheirDialogs() whether the QQ or the WeChat page was requested.
    QUrl loaded;
};

// The account number a code dialog was opened for (kept unmasked in a property).
QString currentPhoneOf(QWidget *dialog)
{
    // The first line edit carrying the property decides. If none does, the empty result fails the
    // callers' comparison with the account's number.
    for (const QLineEdit *edit : dialog->findChildren<QLineEdit *>()) {
        const QVariant phone = edit->property("currentPhone");
        if (phone.isValid())
            return phone.toString();
    }
    return QString();
}

// Builds the adapter list in the order given, each entry with its flag set to true. The order
// matters: {Ethernet, Wifi} and {Wifi, Ethernet} are different cases in wiredNetworkHint_data().
QList<NetworkChecker::Adapter> adapters(std::initializer_list<QNetworkInterface::InterfaceType> up)
{
    QList<NetworkChecker::Adapter> list;
    for (QNetworkInterface::InterfaceType type : up)
        list.append({type, true});
    return list;
}
} // namespace

// The console's login state around the main window against the simulated
// service: automatic login from the saved account, the account-information
// rules, failures that show the login dialog, the logout, the forced logout of
// a heartbeat and the user menu of main and child accounts.
class TestMainWindowLoginState : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order of their declaration, with init() and cleanup() around
    // each data row. A slot ending in _data fills the table for the test of the same name and is
    // not run as a test itself.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void autoLoginWithSavedTokens_data();
    void autoLoginWithSavedTokens();
    void accountInformationTypeRules_data();
    void accountInformationTypeRules();
    void failedAccountFetchShowsLoginAndKeepsRecord_data();
    void failedAccountFetchShowsLoginAndKeepsRecord();
    void logoutClearsTheLogin();
    void savedAccountWithoutNameEntersOnce();
    void heartbeatLoggedInElsewhereLogsOut();
    void sessionsAreLoggedWithoutSecrets_data();
    void sessionsAreLoggedWithoutSecrets();
    void userMenuOfMainAndChildAccounts_data();
    void userMenuOfMainAndChildAccounts();
    void nicknameRequestsOfTheUserMenu_data();
    void nicknameRequestsOfTheUserMenu();
    void accountActionsOpenTheirDialogs_data();
    void accountActionsOpenTheirDialogs();
    void accountDialogSuccessSteps_data();
    void accountDialogSuccessSteps();
    void unbindAgainstTheService();
    void wiredNetworkHint_data();
    void wiredNetworkHint();
    // Last: the quit it plays ends no loop here, but no later loop would run.
    void consoleEndEndsTheSessionInTheLog();

private:
    void saveAccount(bool child);
    bool autoLogin(bool child);
    // Returns null if the window has no push button of that name, so a renamed button makes the
    // tests dereference null instead of failing a check.
    QPushButton *button(const char *name) const { return m_window->findChild<QPushButton *>(QLatin1String(name)); }
    LoginDialog *dialog() const { return qobject_cast<LoginDialog *>(m_window->loginDialog()); }

    // Owned by hand rather than by a smart pointer: cleanupTestCase() deletes it after the
    // boss-key manager is gone.
    FakeGlobalHotKeyBackend *m_hotKeys = nullptr;
    // Every window's ADB panel starts the ADB server: a fork of this large
    // process each time, and a server left running on the machine.
    std::unique_ptr<FakeProcessLauncher> m_programs;
    // Declared before the window so that the window is destroyed first even without cleanup(), as
    // members go in reverse order. The window's requests go to this service.
    std::unique_ptr<SimulatedLoginService> m_service;
    std::unique_ptr<MainWindow> m_window;
};

// Creates both fakes before the test environment and before the first window, and keeps them for
// the whole run. Each test's window thus meets the same hot-key backend and the same process
// launcher.
void TestMainWindowLoginState::initTestCase()
{
    m_hotKeys = new FakeGlobalHotKeyBackend;
    m_programs = std::make_unique<FakeProcessLauncher>();
    QVERIFY(WidgetTestEnv::setUp());
    QVERIFY(SimulatedLoginService::installEnglish());
}

// Gives each row a service with fresh request counters and a window that has not logged in yet. If
// the readiness check fails, Qt Test leaves out the test function, so the tests can rely on
// m_window being set.
void TestMainWindowLoginState::init()
{
    m_service = std::make_unique<SimulatedLoginService>();
    QVERIFY(m_service->isReady());
    consoleShown = true;
    // The user record outlives the window, so what an earlier row left in it is put back here. The
    // values matter to the account-information rows: "ramCtrl missing" expects -1 and "maxPayNew
    // not a number" expects 50.
    UserManager *user = UserManager::getInstance();
    user->isram = false;
    user->alias.clear();
    user->ramCtrl = -1;
    user->maxPayNew = 50;
    m_window = std::make_unique<MainWindow>();
}

void TestMainWindowLoginState::cleanup()
{
    // Stopped first, so that no heartbeat fires while the window and the service are taken down.
    PingManager::getInstance()->timer.stop();
    m_window.reset();
    // Objects released with deleteLater() go only when their event is delivered. Delivering it
    // here destroys them while the service still exists, instead of during the next row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_service.reset();
}

void TestMainWindowLoginState::cleanupTestCase()
{
    // The teardown runs from users to what they use: the boss-key manager and objects awaiting
    // deletion go before the hot-key backend, the pool's tasks end before the process launcher
    // goes, and the message centre is released last.
    BosskeyManager::destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_hotKeys;
    // A panel's start of the server runs on the pool and may not have ended.
    QThreadPool::globalInstance()->waitForDone(TestWaits::reply);
    m_programs.reset();
    MessageCenter::release();
}

// Stores the demo account, or its first child account, as the last login and switches automatic
// login on, so that the next startLogin() signs in without the dialog. lastlogintype chooses
// between the two records: 1 for the child, 0 for the main account. A failed QVERIFY returns from
// this helper only; the caller continues, with the test already marked as failed.
void TestMainWindowLoginState::saveAccount(bool child)
{
    const SimulatorData::Account &account = m_service->data().account();
    ConfigDBManager *db = ConfigDBManager::getConfigManager();
    if (child) {
        // The simulated data must hold at least one child account, since first() does not check
        // for an empty array.
        const QJsonObject helper = account.children.first().toObject();
        QVERIFY(db->updateCurrentChildInfo(QStringLiteral("helper"), helper.value("username").toString(),
                                           helper.value("usertoken").toString(),
                                           helper.value("accesstoken").toString(), true));
    } else {
        QVERIFY(db->updateCurrentUserInfo(QLatin1String(SimulatedLoginService::kPhone), account.username,
                                          account.usertoken, account.accesstoken, true));
    }
    RodeConfig *config = RodeConfig::getInstance();
    config->setRodeConfig(ConfigKeys::Preference::autologin, true);
    config->setRodeConfig(ConfigKeys::Preference::lastlogintype, child ? 1 : 0);
}

// Signs in from the saved account and returns false if that is not complete within the reply
// timeout. It can be used once per row: the condition wants exactly one phone-list request,
// counted from the new service of init(). A further login in the same test has to be started and
// awaited in another way, as wiredNetworkHint() does.
bool TestMainWindowLoginState::autoLogin(bool child)
{
    saveAccount(child);
    m_window->startLogin();
    // Both replies shown: account information, then the phone list.
    return QTest::qWaitFor([this] { return m_service->server.requestCount(QStringLiteral("/v3/userguest.php")) == 1
                                         && !button("user-button")->isHidden(); },
                           TestWaits::reply);
}

void TestMainWindowLoginState::autoLoginWithSavedTokens_data()
{
    QTest::addColumn<bool>("child");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("nickname");
    // The session's user token. Requests send it in the form field called accesstoken, which is
    // where the test looks for it.
    QTest::addColumn<QString>("usertoken");
    QTest::newRow("main account") << false << QStringLiteral("demo") << QStringLiteral("Demo")
                                  << QStringLiteral("demo-user-token");
    QTest::newRow("child account") << true << QStringLiteral("demo.helper") << QStringLiteral("helper")
                                   << QStringLiteral("demo-helper-user-token");
}

void TestMainWindowLoginState::autoLoginWithSavedTokens()
{
    QFETCH(bool, child);
    QFETCH(QString, username);
    QFETCH(QString, nickname);
    QFETCH(QString, usertoken);
    // Listening starts before the login, because the count of USER_LOGIN below includes the
    // message that follows the account information.
    BusSpy bus({QStringLiteral("USER_LOGIN"), QStringLiteral("UPDATE_DATA")});
    QVERIFY(autoLogin(child));

    QVERIFY(!dialog()->isVisible());
    QVERIFY(m_window->isVisible());
    const UserManager *user = UserManager::getInstance();
    QCOMPARE(user->username, username);
    QCOMPARE(user->isram, child);
    // The account information carries no tokens: the saved ones go on signing.
    QCOMPARE(user->usertoken, usertoken);
    QCOMPARE(m_service->lastForm(QStringLiteral("getuserguest")).value("accesstoken").toString(), usertoken);
    QCOMPARE(m_service->lastForm(QStringLiteral("getuserinfo")).value("username").toString(), username);
    QCOMPARE(button("user-button")->text(), nickname);
    QVERIFY(button("login-button")->isHidden());
    QVERIFY(PingManager::getInstance()->timer.isActive());
    // Once after the account information and once after the phone list.
    QTRY_COMPARE(bus.count(QStringLiteral("USER_LOGIN")), 2);
    // The shop's page button goes with the account kind.
    const QAbstractButton *shop = nullptr;
    // Page buttons carry a number in their "type" property, and 2 is the shop. If no button
    // matches, the pointer stays null and the check after the loop stops the test before it is
    // used.
    for (const MainWindow::PageEntry &entry : m_window->pageEntries()) {
        if (entry.button->property("type").toInt() == 2)
            shop = entry.button;
    }
    QVERIFY(shop);
    // The two checks run in opposite directions: for the child account the shop button is hidden
    // and the multi-login switch is off, for the main account the button is shown and the switch
    // is on.
    QCOMPARE(shop->isHidden(), child);
    QCOMPARE(m_window->multiLoginSwitch()->isChecked(), !child);
}

// Each row is an account reply with at most one field, the member of the user record to look at
// and the value expected there. Together they fix which JSON types are accepted and what a missing
// or unusable value leaves behind.
void TestMainWindowLoginState::accountInformationTypeRules_data()
{
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("isram text 1") << QJsonObject{{"isram", "1"}} << "isram" << QVariant(true);
    // Only the text "1" makes a child account; the JSON number 1 is not converted and counts as
    // false.
    QTest::newRow("isram number 1") << QJsonObject{{"isram", 1}} << "isram" << QVariant(false);
    QTest::newRow("storage as text") << QJsonObject{{"userstoragesize", "2048"}} << "userstoragesize" << QVariant(2048);
    // As with isram, the number form is not read: 2048 without quotes gives 0.
    QTest::newRow("storage as number") << QJsonObject{{"userstoragesize", 2048}} << "userstoragesize" << QVariant(0);
    // 4102444800 is larger than 2147483647, the highest signed 32-bit value, so a conversion
    // through int would fail this row.
    QTest::newRow("end time 64 bit") << QJsonObject{{"storageEndtime", "4102444800"}} << "storageEndtime"
                                     << QVariant(qint64(4102444800));
    // The binding fields are read as zero or not zero: "2" counts as bound, "0" as not bound.
    QTest::newRow("bound wx") << QJsonObject{{"boundwx", "2"}} << "boundwx" << QVariant(true);
    QTest::newRow("bound qq zero") << QJsonObject{{"boundqq", "0"}} << "boundqq" << QVariant(false);
    // Without a nickname, whether missing or empty, the record takes the account name, which the
    // test sets to "demo".
    QTest::newRow("alias missing") << QJsonObject{} << "alias" << QVariant(QStringLiteral("demo"));
    QTest::newRow("alias empty") << QJsonObject{{"alias", ""}} << "alias" << QVariant(QStringLiteral("demo"));
    QTest::newRow("alias given") << QJsonObject{{"alias", "Nick"}} << "alias" << QVariant(QStringLiteral("Nick"));
    QTest::newRow("ramCtrl missing") << QJsonObject{} << "ramCtrl" << QVariant(-1);
    QTest::newRow("ramCtrl null") << QJsonObject{{"ramCtrl", QJsonValue::Null}} << "ramCtrl" << QVariant(-1);
    QTest::newRow("ramCtrl text") << QJsonObject{{"ramCtrl", "3"}} << "ramCtrl" << QVariant(3);
    // Text that is no number must not become 0; the 50 set by init() stays.
    QTest::newRow("maxPayNew not a number") << QJsonObject{{"maxPayNew", "many"}} << "maxPayNew" << QVariant(50);
    QTest::newRow("maxPayNew text") << QJsonObject{{"maxPayNew", "80"}} << "maxPayNew" << QVariant(80);
    QTest::newRow("multilogin") << QJsonObject{{"multilogin", "1"}} << "multilogin" << QVariant(true);
    // A token in the reply replaces the one in the record; without one, as in the next row, the
    // current token stays in use.
    QTest::newRow("user token") << QJsonObject{{"usertoken", "fresh"}} << "usertoken"
                                << QVariant(QStringLiteral("fresh"));
    QTest::newRow("user token missing") << QJsonObject{} << "usertoken" << QVariant(QStringLiteral("demo-user-token"));
}

// Fills in the name and token a login would have left and calls onLoginFinished() directly, so
// that only the handling of the account reply is tested. The user button appears once that reply
// has been taken over, which makes it the signal to compare the record.
void TestMainWindowLoginState::accountInformationTypeRules()
{
    QFETCH(QJsonObject, data);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    // Both scripted: the tokens of the rows below are not the session's.
    m_service->server.setReply(QStringLiteral("/v3/userguest.php"),
                               FakeHttpReply::rawJson(R"({"rc":0,"data":{"guest_list":[],"module_list":[]}})"));
    // Wraps the row's object as {"rc":0,"data":{...}}. The code has to be the number 0: the text
    // "0" is treated as a failure, as the row "rc as text" of the next test shows.
    m_service->server.queueReply(QStringLiteral("/v3/account.php"),
                                 FakeHttpReply::rawJson(QJsonDocument(QJsonObject{{"rc", 0}, {"data", data}}).toJson()));
    UserManager *user = UserManager::getInstance();
    user->username = QStringLiteral("demo");
    user->usertoken = QStringLiteral("demo-user-token");
    m_window->onLoginFinished();
    QTRY_VERIFY_WITH_TIMEOUT(!button("user-button")->isHidden(), TestWaits::reply);

    // Holds the member that the row names. A new field in the data table needs its own branch
    // here, or this stays an invalid QVariant.
    QVariant actual;
    if (field == QLatin1String("isram"))
        actual = user->isram;
    else if (field == QLatin1String("userstoragesize"))
        actual = user->userstoragesize;
    else if (field == QLatin1String("storageEndtime"))
        actual = user->storageEndtime;
    else if (field == QLatin1String("boundwx"))
        actual = user->boundwx;
    else if (field == QLatin1String("boundqq"))
        actual = user->boundqq;
    else if (field == QLatin1String("alias"))
        actual = user->alias;
    else if (field == QLatin1String("ramCtrl"))
        actual = user->ramCtrl;
    else if (field == QLatin1String("maxPayNew"))
        actual = user->maxPayNew;
    else if (field == QLatin1String("multilogin"))
        actual = user->multilogin;
    else if (field == QLatin1String("usertoken"))
        actual = user->usertoken;
    QCOMPARE(actual, expected);
    // The button has to follow the nickname rule too: with a missing or empty alias it shows
    // "demo".
    if (field == QLatin1String("alias"))
        QCOMPARE(button("user-button")->text(), expected.toString());
}

// Covers the ways an account reply can fail: an HTTP error, no body, a body that is not JSON, a
// result code that is missing or of the wrong type, and a refusal by the service.
void TestMainWindowLoginState::failedAccountFetchShowsLoginAndKeepsRecord_data()
{
    QTest::addColumn<FakeHttpReply>("reply");
    QTest::newRow("server error") << FakeHttpReply::empty(500);
    QTest::newRow("empty body") << FakeHttpReply::empty(200);
    QTest::newRow("not JSON") << FakeHttpReply::rawJson("<html>");
    // Carries values that differ from those in the record. If the reply were taken over before its
    // result code was checked, "Kept" would turn into "Wiped" and the phone number would be empty.
    QTest::newRow("no rc") << FakeHttpReply::rawJson(R"({"data":{"alias":"Wiped","phonenumber":""}})");
    QTest::newRow("rc as text") << FakeHttpReply::rawJson(R"({"rc":"0","data":{"alias":"Wiped"}})");
    QTest::newRow("refused") << FakeHttpReply::rawJson(R"({"rc":-6})");
}

// Gives the record known values, lets the account request fail and waits for the login dialog. The
// remaining checks then need no waiting: the record is unchanged, the heartbeat is not running and
// the user button stays hidden.
void TestMainWindowLoginState::failedAccountFetchShowsLoginAndKeepsRecord()
{
    QFETCH(FakeHttpReply, reply);
    m_service->server.setReply(QStringLiteral("/v3/account.php"), reply);
    UserManager *user = UserManager::getInstance();
    user->username = QStringLiteral("demo");
    user->usertoken = QStringLiteral("demo-user-token");
    user->alias = QStringLiteral("Kept");
    user->phonenumber = QStringLiteral("13800000000");
    m_window->onLoginFinished();

    QTRY_VERIFY_WITH_TIMEOUT(dialog()->isVisible(), TestWaits::reply);
    // Not a logout: the name and tokens stay until the next login.
    QCOMPARE(user->username, QStringLiteral("demo"));
    QCOMPARE(user->alias, QStringLiteral("Kept"));
    QCOMPARE(user->phonenumber, QStringLiteral("13800000000"));
    QVERIFY(!PingManager::getInstance()->timer.isActive());
    QVERIFY(button("user-button")->isHidden());
    // The phone list is requested only after the account information has succeeded, so a failed
    // fetch must not lead to this request.
    QCOMPARE(m_service->server.requestCount(QStringLiteral("/v3/userguest.php")), 0);
}

// Logs out by calling the slot directly. The record, the settings and the widgets are checked
// right after it returns, so they must change within the call; only the bus messages are waited
// for.
void TestMainWindowLoginState::logoutClearsTheLogin()
{
    QVERIFY(autoLogin(false));
    // Created after the login, so that it records the messages of the logout alone.
    BusSpy bus({QStringLiteral("USER_LOGOUT"), QStringLiteral("UPDATE_DATA")});

    m_window->onbtnClickLogout();

    const UserManager *user = UserManager::getInstance();
    QVERIFY(user->username.isEmpty());
    QVERIFY(user->usertoken.isEmpty());
    QVERIFY(user->accesstoken.isEmpty());
    QVERIFY(user->alias.isEmpty());
    // The account deletion's message still names the number.
    QCOMPARE(user->phonenumber, QStringLiteral("13800000000"));
    QVERIFY(!PingManager::getInstance()->timer.isActive());
    // The setting that saveAccount() switched on has to be off again, so that a later start does
    // not sign in with the account the user just left.
    QVERIFY(!RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::autologin).toBool());
    QVERIFY(!m_window->isVisible());
    QVERIFY(button("user-button")->isHidden());
    QVERIFY(!button("login-button")->isHidden());
    // Compares the whole list, so an additional message or the reverse order fails as well.
    QTRY_COMPARE(bus.postedNames(), (QStringList{QStringLiteral("USER_LOGOUT"), QStringLiteral("UPDATE_DATA")}));
    QVERIFY(dialog()->isVisible());
}

// Stores an account with empty name and tokens while automatic login is on. The login is tried
// with it and refused, and that refusal must lead to the dialog without starting another attempt.
void TestMainWindowLoginState::savedAccountWithoutNameEntersOnce()
{
    ConfigDBManager::getConfigManager()->updateCurrentUserInfo(QString(), QString(), QString(), QString(), false);
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::autologin, true);
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::lastlogintype, 0);
    m_service->server.setReply(QStringLiteral("/v3/account.php"), FakeHttpReply::rawJson(R"({"rc":-6})"));

    m_window->startLogin();

    // The service refuses the empty name; the login dialog follows.
    QTRY_VERIFY_WITH_TIMEOUT(dialog()->isVisible(), TestWaits::reply);
    // Leaves time for a second attempt to reach the service; without this wait the count below
    // could be read too early to notice one.
    QTest::qWait(200);
    QCOMPARE(m_service->count(QStringLiteral("getuserinfo")), 1);
}

// Answers a heartbeat with -37 and expects the message for that code in a modal box, an empty user
// record and a stopped timer.
void TestMainWindowLoginState::heartbeatLoggedInElsewhereLogsOut()
{
    QVERIFY(autoLogin(false));
    // Queued only after the login, because the account information is fetched from the same
    // address and would otherwise receive this refusal.
    m_service->server.queueReply(QStringLiteral("/v3/account.php"), FakeHttpReply::rawJson(R"({"rc":-37})"));
    QString boxText;
    // The text is stored only if a label of the box shows the message for -37. With a different
    // box boxText stays empty and the comparison below fails.
    auto seen = whenModal([&boxText](QWidget *box) {
        if (loginStateShows(box, errorCodeText(-37)))
            boxText = errorCodeText(-37);
    });
    // Calls the timer's handler directly instead of waiting for the interval to pass.
    PingManager::getInstance()->onPingTimeout();
    QTRY_VERIFY_WITH_TIMEOUT(*seen, TestWaits::reply);
    QCOMPARE(boxText, errorCodeText(-37));
    QVERIFY(UserManager::getInstance()->username.isEmpty());
    QVERIFY(!PingManager::getInstance()->timer.isActive());
    // The heartbeat was sent while the account was still signed in, so its form holds the name
    // that the record has lost by now.
    QCOMPARE(m_service->lastForm(QStringLiteral("heartbeat")).value("username").toString(), QStringLiteral("demo"));
}

// Pairs both ways of signing in and out with both debug levels. Names are expected masked: "demo"
// appears as d***o and "demo.helper" as dem***per.
void TestMainWindowLoginState::sessionsAreLoggedWithoutSecrets_data()
{
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("debugLevel");
    QTest::addColumn<QString>("signIn");
    QTest::addColumn<QString>("signOut");  // how its line ends
    const QString typed = QStringLiteral("activity: signed in at the login page: main account d***o");
    const QString byUser = QStringLiteral("activity: signed out by the user: main account d***o");
    const QString saved = QStringLiteral("activity: signed in with the saved account: child account dem***per");
    // The test compares only the end of the line, so the text logged before the closing quote is
    // left open.
    const QString byService = QStringLiteral("\"): child account dem***per");
    QTest::newRow("typed password, user's sign-out") << false << 0 << typed << byUser;
    QTest::newRow("typed password, debug level") << false << 1 << typed << byUser;
    QTest::newRow("saved child account, the service's sign-out") << true << 0 << saved << byService;
    QTest::newRow("saved child account, debug level") << true << 1 << saved << byService;
}

// Goes through one whole session, from sign-in to sign-out, and expects exactly one log line for
// each. Afterwards it searches the complete log for passwords and tokens.
void TestMainWindowLoginState::sessionsAreLoggedWithoutSecrets()
{
    QFETCH(bool, saved);
    QFETCH(int, debugLevel);
    QFETCH(QString, signIn);
    QFETCH(QString, signOut);
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::debug, debugLevel);
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::agreeregisterpolicy, true);
    // Opened after the debug level is set and before the login starts, so that the sign-in is part
    // of what is read back.
    ConsoleLogFile log;

    if (saved) {
        QVERIFY(autoLogin(true));
    } else {
        // Set very high so that a slow run does not end in the login's own timeout.
        dialog()->mainPage()->requester()->setLoginTimeout(600000);
        m_window->startLogin();
        QVERIFY(QTest::qWaitForWindowExposed(dialog()));
        // Several buttons share this object name, and the second one switches to the password
        // form. The index depends on the order in which the dialog created them.
        QTest::mouseClick(dialog()->findChildren<QPushButton *>("loginwindow_label_loginmode").at(1), Qt::LeftButton);
        QTest::keyClicks(dialog()->mainPage()->accountBox()->lineEdit(), SimulatedLoginService::kPhone);
        QTest::keyClicks(dialog()->mainPage()->passwordEdit(), SimulatedLoginService::kPassword);
        QTest::keyClick(dialog()->mainPage()->passwordEdit(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!button("user-button")->isHidden(), TestWaits::reply);
    }
    const QStringList signedIn = log.linesWith(QStringLiteral("signed in"));
    QCOMPARE(signedIn.size(), 1);
    QVERIFY2(signedIn.first().endsWith(signIn), qPrintable(signedIn.first()));

    if (saved) {
        m_service->server.queueReply(QStringLiteral("/v3/account.php"), FakeHttpReply::rawJson(R"({"rc":-37})"));
        // The content of the box does not matter here, only that it came up, so the callback is
        // empty.
        auto seen = whenModal([](QWidget *) {});
        PingManager::getInstance()->onPingTimeout();
        QTRY_VERIFY_WITH_TIMEOUT(*seen, TestWaits::reply);
    } else {
        m_window->onbtnClickLogout();
    }
    const QStringList signedOut = log.linesWith(QStringLiteral("signed out"));
    QCOMPARE(signedOut.size(), 1);
    QVERIFY2(signedOut.first().endsWith(signOut), qPrintable(signedOut.first()));

    // Nothing that opens the account, whatever the level.
    const SimulatorData::Account &account = m_service->data().account();
    const QJsonObject helper = account.children.first().toObject();
    const QByteArray text = log.text();
    // The list holds the plain password, its hash and the tokens of both accounts. All of them are
    // searched for in each row, whichever account signed in.
    for (const QString &secret :
         {QString::fromLatin1(SimulatedLoginService::kPassword), hashAccountPassword(SimulatedLoginService::kPassword),
          account.usertoken, account.accesstoken, helper.value("usertoken").toString(),
          helper.value("accesstoken").toString()})
        QVERIFY2(!text.contains(secret.toUtf8()), qPrintable(secret));
}

// A main account has five commands below the separator, a child account only the logout. The texts
// come from the same translation context as the menu's.
void TestMainWindowLoginState::userMenuOfMainAndChildAccounts_data()
{
    QTest::addColumn<bool>("child");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("main account") << false
                                  << QStringList{QStringLiteral("block"),
                                                 QStringLiteral("-"),
                                                 loginStateText("Action_Account_Manager"),
                                                 loginStateText("Action_ChildAccount_Manager"),
                                                 loginStateText("Action_RedeemCode"),
                                                 loginStateText("Action_PurchaseHistory"),
                                                 loginStateText("Btn_Logout")};
    QTest::newRow("child account") << true
                                   << QStringList{QStringLiteral("block"), QStringLiteral("-"),
                                                  loginStateText("Btn_Logout")};
}

void TestMainWindowLoginState::userMenuOfMainAndChildAccounts()
{
    QFETCH(bool, child);
    QFETCH(QStringList, entries);
    QVERIFY(autoLogin(child));

    auto opened = whenUserMenuOpens();
    // click() returns only after the menu has closed again, so the results can be checked without
    // waiting.
    button("user-button")->click();
    QVERIFY(opened->sawMenu);
    QCOMPARE(opened->entries, entries);
    QCOMPARE(opened->changeButtonVisible, !child);
    QCOMPARE(opened->phoneVisible, !child);
    // The number is shown with its first three and last four digits: 13800000000 becomes
    // 138****0000.
    if (!child)
        QCOMPARE(opened->phoneText, QStringLiteral("138****0000"));

}

void TestMainWindowLoginState::nicknameRequestsOfTheUserMenu_data()
{
    // Per opening of the menu, what is typed into the nickname before Return;
    // "-": opened and closed without editing.
    QTest::addColumn<QStringList>("typed");
    // With logout set, the menu's logout entry is triggered during each opening. The next column,
    // requests, is the number of nickname updates expected on top of those already counted when
    // the test starts.
    QTest::addColumn<bool>("logout");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("alias");
    // The change that ends a row is also the sign that what came before it
    // has reached the service.
    QTest::newRow("opened six times, then renamed")
        << QStringList{"-", "-", "-", "-", "-", "-", "New name"} << false << 1 << "New name";
    // Return sends it; closing the menu afterwards has nothing new to send,
    // nor has the next opening.
    QTest::newRow("renamed, then opened again") << QStringList{"New name", "-"} << false << 1 << "New name";
    // Typing "Demo" over "Demo" is no change and sends nothing, so the single request belongs to
    // "New name".
    QTest::newRow("edited back to the same name, then renamed")
        << QStringList{"Demo", "New name"} << false << 1 << "New name";
    // An emptied nickname is a change as well: it is sent once, as an empty text.
    QTest::newRow("emptied") << QStringList{""} << false << 1 << "";
    QTest::newRow("log out") << QStringList{"-"} << true << 0 << "Demo";
}

// Only a nickname the user changed is written, once, with the live session:
// a logout from the menu must not send it after the session was cleared.
void TestMainWindowLoginState::nicknameRequestsOfTheUserMenu()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, logout);
    QFETCH(int, requests);
    QFETCH(QString, alias);
    QVERIFY(autoLogin(false));
    // Sets a known starting nickname, which the row typing "Demo" relies on to count as unchanged.
    UserManager::getInstance()->alias = QStringLiteral("Demo");
    const int before = m_service->count(QStringLiteral("updateuserinfo"));

    for (const QString &text : qAsConst(typed)) {
        const bool wantLogout = logout;
        // Takes its values by copy, as the callback runs later, from inside the menu. If the
        // button or the editor is missing nothing is typed, and the request count at the end shows
        // it.
        auto seen = whenMenuOpens([text, wantLogout](QMenu *menu) -> QAction * {
            if (text != QLatin1String("-")) {
                auto *change = menu->findChild<QPushButton *>(QStringLiteral("mainwindow_userinfo_changenike"));
                auto *editor = menu->findChild<QLineEdit *>(QStringLiteral("mainwindow_userinfo_nikenameedit"));
                if (change && editor) {
                    // The change button comes first, as it does for a user; Return in the editor
                    // then submits the new name.
                    change->click();
                    editor->setText(text);
                    QTest::keyClick(editor, Qt::Key_Return);
                }
            }
            // The menu stays open on a click: the logout runs while it shows.
            if (wantLogout) {
                for (QAction *action : menu->actions()) {
                    if (action->text() == loginStateText("Btn_Logout"))
                        action->trigger();
                }
            }
            return nullptr;
        });
        button("user-button")->click();
        QTRY_VERIFY_WITH_TIMEOUT(*seen, TestWaits::reply);
    }
    if (logout)
        QTRY_VERIFY_WITH_TIMEOUT(dialog()->isVisible(), TestWaits::reply);
    // First waits for the expected number, then waits a little longer and compares again. For the
    // logout row the expected number is already reached at the start, so only the second
    // comparison can notice a late request.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->count(QStringLiteral("updateuserinfo")), before + requests, TestWaits::reply);
    // Nothing more on its way.
    QTest::qWait(300);
    QCOMPARE(m_service->count(QStringLiteral("updateuserinfo")), before + requests);
    // Left out after a logout, which clears the nickname.
    if (!logout)
        QCOMPARE(UserManager::getInstance()->alias, alias);
    if (requests == 0)
        return;
    QCOMPARE(drawnButtonText(button("user-button")->text()), alias);
    // The request has to carry the new name together with the account's name and a token, as proof
    // that it was sent with a live session.
    const QVariantMap form = m_service->lastForm(QStringLiteral("updateuserinfo"));
    QCOMPARE(form.value("alias").toString(), alias);
    QCOMPARE(form.value("username").toString(), QStringLiteral("demo"));
    QVERIFY(!form.value("accesstoken").toString().isEmpty());
}

// The column bound matters only for WeChat and QQ: it decides whether their entry leads to the
// provider's page or to the unbind dialog.
void TestMainWindowLoginState::accountActionsOpenTheirDialogs_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("bound");
    QTest::newRow("bind WeChat") << "wx" << false;
    QTest::newRow("bind QQ") << "qq" << false;
    QTest::newRow("unbind WeChat") << "wx" << true;
    QTest::newRow("unbind QQ") << "qq" << true;
    QTest::newRow("change phone") << "phone" << false;
    QTest::newRow("delete account") << "destroy" << false;
    QTest::newRow("provider login") << "login" << false;
}

void TestMainWindowLoginState::accountActionsOpenTheirDialogs()
{
    QFETCH(QString, entry);
    QFETCH(bool, bound);
    // Has to be changed before the login, because the window learns of the bindings from the
    // account information fetched there.
    m_service->data().account().info.insert(QStringLiteral("boundwx"), bound ? "1" : "0");
    m_service->data().account().info.insert(QStringLiteral("boundqq"), bound ? "1" : "0");
    QVERIFY(autoLogin(false));
    ThirdPartyLoginDialog *provider = m_window->thirdPartyLoginDialog();
    FakeProviderPage *page = nullptr;
    // The page is created only when the dialog needs it. The factory writes the pointer to the
    // local variable, so a value that is still null at the end means that no page was opened.
    provider->setPageFactory([&page](QWidget *parent) { return page = new FakeProviderPage(parent); });

    // Only the provider's dialog runs modally; the code dialogs are shown and return.
    const bool providerPage = entry == QLatin1String("login")
        || ((entry == QLatin1String("wx") || entry == QLatin1String("qq")) && !bound);
    // Set from the callback and compared with the provider's dialog later, so that a different
    // modal box cannot pass for it.
    QWidget *modal = nullptr;
    std::shared_ptr<bool> seen;
    if (providerPage)
        seen = whenModal([&modal](QWidget *dialog) { modal = dialog; });
    auto accountAction = [this](const char *key) {
        for (QAction *action : m_window->accountMenu()->actions()) {
            if (action->text() == loginStateText(key))
                return action;
        }
        // A lambda whose return type is deduced needs the same type in each return statement, and
        // a plain nullptr would not match QAction *.
        return static_cast<QAction *>(nullptr);
    };
    if (entry == QLatin1String("wx"))
        m_window->weChatAction()->trigger();
    else if (entry == QLatin1String("qq"))
        m_window->qqAction()->trigger();
    else if (entry == QLatin1String("phone"))
        accountAction("Action_ChangePhone")->trigger();
    else if (entry == QLatin1String("destroy"))
        accountAction("Action_DestoryAccount")->trigger();
    else
        emit dialog()->sigThirdLogin(1, false);

    const QString phone = QLatin1String(SimulatedLoginService::kPhone);
    if (entry == QLatin1String("phone")) {
        QVERIFY(m_window->rebindPhoneDialog() && m_window->rebindPhoneDialog()->isVisible());
        QCOMPARE(currentPhoneOf(m_window->rebindPhoneDialog()), phone);
    } else if (entry == QLatin1String("destroy")) {
        QVERIFY(m_window->destoryAccountDialog() && m_window->destoryAccountDialog()->isVisible());
        QCOMPARE(currentPhoneOf(m_window->destoryAccountDialog()), phone);
    } else if (bound) {
        QVERIFY(m_window->unbindDialog()->isVisible());
        QCOMPARE(currentPhoneOf(m_window->unbindDialog()), phone);
    } else {
        // The provider's page runs modally; the test's poll closed it.
        QVERIFY(*seen);
        QCOMPARE(modal, static_cast<QWidget *>(provider));
        QVERIFY(page);
        // The provider login emitted with 1 and the QQ entry both lead to the QQ page; only the
        // WeChat entry expects the other path.
        const bool qq = entry != QLatin1String("wx");
        QCOMPARE(page->loaded.path(), qq ? QStringLiteral("/3rd-login-qq.html") : QStringLiteral("/3rd-login-wx.html"));
    }
}

// The two refresh columns give the number of REFRESH_USER_INFO messages when the box is open and
// after it has closed. "bound" expects 1 and 1, so a single refresh sent before the box; "unbound"
// expects 0 and 1, so a single one sent after it; the other two rows expect none.
void TestMainWindowLoginState::accountDialogSuccessSteps_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("refreshBeforeBox");
    QTest::addColumn<bool>("refreshAfterBox");
    QTest::addColumn<bool>("loggedOut");
    const QString phone = QLatin1String(SimulatedLoginService::kPhone);
    QTest::newRow("bound") << "bind" << loginStateText("Tips_Bind_Success") << true << true << false;
    QTest::newRow("unbound") << "unbind" << loginStateText("Tips_UnbindSuccess").arg(phone) << false << true << false;
    QTest::newRow("new number") << "rebind" << loginStateText("Tips_RebindPhoneSuccess").arg("13911112222") << false
                                << false << false;
    // The logout keeps the number the message names.
    QTest::newRow("account deleted") << "destroy" << loginStateText("Tips_DestoryAccountSuccess").arg(phone) << false
                                     << false << true;
}

// Emits the success signal of a dialog without going through its requests, and records the state
// at the moment the message box is open. That shows the order of refresh, logout and message,
// which could not be told from the state at the end.
void TestMainWindowLoginState::accountDialogSuccessSteps()
{
    QFETCH(QString, step);
    QFETCH(QString, tip);
    QFETCH(bool, refreshBeforeBox);
    QFETCH(bool, refreshAfterBox);
    QFETCH(bool, loggedOut);
    QVERIFY(autoLogin(false));
    // The block of the user menu shows the number the rebind changes.
    auto opened = whenUserMenuOpens();
    button("user-button")->click();
    QVERIFY(opened->sawMenu);
    // A dialog that succeeded has closed itself before it says so.
    if (step == QLatin1String("rebind")) {
        m_window->onbtnClickRebindPhone();
        m_window->rebindPhoneDialog()->hide();
    } else if (step == QLatin1String("destroy")) {
        m_window->onactClickDestoryAccount();
        m_window->destoryAccountDialog()->hide();
    }

    BusSpy bus({QStringLiteral("REFRESH_USER_INFO")});
    // Starting values that no valid run produces. If the box with the expected text never appears,
    // -1 matches neither 0 nor 1 and the test fails.
    int refreshesAtBox = -1;
    QString usernameAtBox = QStringLiteral("unset");
    auto seen = whenModal([&](QWidget *box) {
        if (loginStateShows(box, tip)) {
            refreshesAtBox = bus.count(QStringLiteral("REFRESH_USER_INFO"));
            usernameAtBox = UserManager::getInstance()->username;
        }
    });
    if (step == QLatin1String("bind"))
        emit m_window->thirdPartyLoginDialog()->sigBindFinished();
    else if (step == QLatin1String("unbind"))
        emit m_window->unbindDialog()->sigUnbindSuccess(0);
    else if (step == QLatin1String("rebind"))
        emit m_window->rebindPhoneDialog()->sigRebindPhoneSuccess(QStringLiteral("13911112222"));
    else
        emit m_window->destoryAccountDialog()->sigDestorySuccess();

    // The box runs within the emit above, so the flag has to be set already and no waiting is
    // needed.
    QVERIFY(*seen);
    QCOMPARE(refreshesAtBox, refreshBeforeBox ? 1 : 0);
    QCOMPARE(bus.count(QStringLiteral("REFRESH_USER_INFO")), refreshAfterBox ? 1 : 0);
    // After an account deletion the session is cleared before the box opens; in the other rows the
    // name is still there while the message shows.
    QCOMPARE(usernameAtBox.isEmpty(), loggedOut);
    if (step == QLatin1String("rebind")) {
        QCOMPARE(UserManager::getInstance()->phonenumber, QStringLiteral("13911112222"));
        // The label in the menu's block has to follow the new number, again masked: 13911112222
        // becomes 139****2222.
        auto *label = m_window->findChild<QLabel *>(QStringLiteral("mainwindow_userinfo_phonenum"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("139****2222"));
    }
    if (loggedOut)
        QVERIFY(dialog()->isVisible());
}

// Goes through unbinding with a real request, unlike the signal-only rows above: QQ is marked as
// bound, its entry opens the unbind dialog, and the reply brings up the message and one refresh.
void TestMainWindowLoginState::unbindAgainstTheService()
{
    m_service->data().account().info.insert(QStringLiteral("boundqq"), "1");
    QVERIFY(autoLogin(false));
    BusSpy bus({QStringLiteral("REFRESH_USER_INFO")});
    m_window->qqAction()->trigger();
    UnbindDialog *unbind = m_window->unbindDialog();
    QVERIFY(unbind->isVisible());
    // The code field is recognised by the push button placed inside it, which leaves the dialog's
    // other line edits untouched.
    for (QLineEdit *edit : unbind->findChildren<QLineEdit *>()) {
        if (edit->findChild<QPushButton *>())
            edit->setText(QStringLiteral("123456"));
    }
    // Has to exist before the click, because the message box opens when the reply arrives and
    // needs someone to press OK.
    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(loginStateText("Btn_OK"))});
    unbind->findChild<QPushButton *>(QStringLiteral("greenButton_14"))->click();

    QTRY_COMPARE_WITH_TIMEOUT(answerer.answered(), 1, TestWaits::reply);
    QVERIFY(answerer.texts(0).contains(loginStateText("Tips_UnbindSuccess").arg(QLatin1String(SimulatedLoginService::kPhone))));
    QTRY_COMPARE(bus.count(QStringLiteral("REFRESH_USER_INFO")), 1);
    QCOMPARE(m_service->lastForm(QStringLiteral("unbindthirdparty")).value("thirdlogintype").toString(),
             QStringLiteral("qq"));
    // Read from the service's own data: the request changed the simulated account from "1" to "0",
    // not just the window's copy.
    QCOMPARE(m_service->data().account().info.value("boundqq").toString(), QStringLiteral("0"));
}

// The last adapter in the list decides. Wireless after wired brings the advice, wired after
// wireless does not, and a list with only the loopback adapter is treated like a wireless one.
void TestMainWindowLoginState::wiredNetworkHint_data()
{
    QTest::addColumn<QList<NetworkChecker::Adapter>>("up");
    QTest::addColumn<bool>("advised");
    QTest::newRow("wireless last") << adapters({QNetworkInterface::Ethernet, QNetworkInterface::Wifi}) << true;
    QTest::newRow("no adapter") << adapters({QNetworkInterface::Loopback}) << true;
    QTest::newRow("wired last") << adapters({QNetworkInterface::Wifi, QNetworkInterface::Ethernet}) << false;
}

void TestMainWindowLoginState::wiredNetworkHint()
{
    QFETCH(QList<NetworkChecker::Adapter>, up);
    QFETCH(bool, advised);
    // The source stays with the checker after this test function has ended, so it holds its own
    // copy of the list instead of a reference to the local variable.
    NetworkChecker::getInstance()->setAdapterSource([up] { return up; });
    RodeConfig *config = RodeConfig::getInstance();
    {
        // Ticking "do not remind" ends the advice for later logins.
        MessageBoxAnswerer answerer({MessageBoxAnswerer::check(loginStateText("Chk_DonotRemind"), true, loginStateText("Btn_OK"))});
        QVERIFY(autoLogin(false));
        QCOMPARE(answerer.answered(), advised ? 1 : 0);
        if (advised)
            QVERIFY(answerer.texts(0).contains(loginStateText("Tips_PleaseChangeToLan")));
        // Without the advice the setting useLan is on. With it the setting stays off, even though
        // the user has ticked the box and confirmed.
        QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::useLan).toBool(), !advised);
    }
    // Replaces the first answerer, which ended with the block above. It expects to stay unused:
    // either the reminder was switched off or there was nothing to advise.
    MessageBoxAnswerer again({MessageBoxAnswerer::press(loginStateText("Btn_OK"))});
    // A second login in the same row. autoLogin() cannot be used again, as it waits for exactly
    // one phone-list request; here the second request shows that the login has passed the point of
    // the advice.
    m_window->onLoginFinished();
    QTRY_COMPARE_WITH_TIMEOUT(m_service->server.requestCount(QStringLiteral("/v3/userguest.php")), 2, TestWaits::reply);
    QCOMPARE(again.answered(), 0);
}

// A quit or restart with the account signed in ends its session in the log,
// once, as a sign-out does.
void TestMainWindowLoginState::consoleEndEndsTheSessionInTheLog()
{
    // Signs in before the log is opened. Quit and restart are then called one after the other, and
    // the second must find the session already ended, so that one line remains.
    QVERIFY(autoLogin(false));
    ConsoleLogFile log;
    m_window->onDirectCloseApp();
    m_window->onRestart();
    const QStringList ended = log.linesWith(QStringLiteral("signed out"));
    QCOMPARE(ended.size(), 1);
    QVERIFY2(ended.first().endsWith(QStringLiteral("activity: signed out as the console ended: main account d***o")),
             qPrintable(ended.first()));
}

// Creates the application object that the widgets need and runs the slots. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindowLoginState)
#include "tst_mainwindowloginstate.moc"
