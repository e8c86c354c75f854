/*
 * Drives the login, child-login and password pages as a user would, through their fields and
 * buttons, while a simulated service answers their requests. A test usually fills a page, clicks,
 * waits on a signal spy for the asynchronous reply, and then compares the form the service
 * received with what landed in the account database, the settings and UserManager. Those stores
 * are reached through shared accessors, so state passes between pages within a test, and several
 * tests build a second page to see what it picks up. Settings and database rows that a page should
 * start from are written before that page is built.
 */
#include "login/AccountConventions.h"
#include "login/ChildLoginWidget.h"
#include "login/LoginRequester.h"
#include "login/LoginAccountStore.h"
#include "login/MainLoginWidget.h"
#include "login/PasswordWidget.h"
#include "login/SavedPasswordEdit.h"
#include "login/SmsCountdown.h"

#include "LoginTestFixture.h"

#include "BusSpy.h"
#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "shell/ServiceResultCodes.h"
#include "widgets/AppStyle.h"
#include "TestWaits.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleOptionButton>
#include <QtTest>

#include <memory>

namespace {
// The value expected for SimulatedLoginService::kPassword both in the request and in the history
// row. It also seeds rows that need a saved password, so it has to change together with that
// password or the hashing.
const QString kDemoHash = QStringLiteral("d3cb6601e6813bd3c3f47286425f2806");
// The same pairing for kChildPassword, as it appears in the child account history.
const QString kChildHash = QStringLiteral("964d293c600fc76cda52d9bcea3d1015");

// Looks up the expected tip through the installed translator. The context has to match the one the
// message is filed under: the malformed-number tip is under "QObject", the other tips under their
// page's class name.
QString text(const char *context, const char *key)
{
    return QCoreApplication::translate(context, key);
}

// Flattens each entry to "username=password" in list order, so one comparison checks number of
// rows, order and stored password at once. A row without a saved password ends in the equals sign,
// as in "13800000000=".
QStringList historyNames(const QList<LoginInfo> &history)
{
    QStringList names;
    for (const LoginInfo &entry : history)
        names << entry.username + QLatin1Char('=') + entry.password;
    return names;
}

// Stores the consent before the login page is built. Without it, a click on the main page first
// raises sigComfirmAgreePolicy, as missingInputAndAgreementStopTheClick() shows.
void agreeBeforehand()
{
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::agreeregisterpolicy, true);
}

// Types into a field as a user does, replacing what it held.
void retype(QLineEdit *edit, const QString &text)
{
    // Key events make QLineEdit emit textEdited, which setText() does not. With everything
    // selected, one Backspace empties the field whatever its length.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}
} // namespace

// The three login pages against the simulated service: what they send, what
// they keep in Config.db and config.ini, and what they report.
class TestLoginPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each test function, and around each data row of
    // passwordPageInputChecks().
    void init();
    void cleanup();

    void passwordLoginKeepsOnlyTheHashAndReusesIt();
    void failedLoginWritesNothing();
    void unsavedPasswordIsForgotten();
    void smsLoginForgetsASavedPassword();
    void newNumberAsksForAPassword();
    void missingInputAndAgreementStopTheClick();
    void savedAccountRowsShowTheirDeleteButtonOnHover();
    void childLoginHistoryOnlyAfterSuccess();
    void resetPasswordThenLogInWithIt();
    void firstPasswordIsSavedOnlyWhenTheServiceTookIt();
    void passwordPageInputChecks_data();
    void passwordPageInputChecks();
    void passwordPageReplyCodes();
    void getCodeButtonHoldsEveryCount();

private:
    // Lives for one test or data row, so request counts start at zero and can be compared with
    // exact numbers.
    std::unique_ptr<SimulatedLoginService> m_service;
};

void TestLoginPages::initTestCase()
{
    // Registration at run time lets this type pass through queued connections and be stored by
    // QSignalSpy.
    qRegisterMetaType<AccountReplyResult>();
    // Some expectations are literal English, such as "Get code" in the countdown test, so the
    // translation has to be in place before any page is built.
    QVERIFY(SimulatedLoginService::installEnglish());
}

void TestLoginPages::init()
{
    m_service = std::make_unique<SimulatedLoginService>();
    // When a check in init() fails, Qt Test does not run the test function, so no page is driven
    // against a service that is not ready.
    QVERIFY(m_service->isReady());
}

// Runs after the test function has returned, so pages and spies local to it are already destroyed
// when the service goes away.
void TestLoginPages::cleanup()
{
    m_service.reset();
    MessageCenter::release();
}

void TestLoginPages::passwordLoginKeepsOnlyTheHashAndReusesIt()
{
    agreeBeforehand();
    // Held by pointer so that a second page can replace it halfway through the test.
    auto page = std::make_unique<MainLoginWidget>(nullptr);
    // So long a limit is meant to let the service's reply, not the requester's own timeout, end
    // the login.
    page->requester()->setLoginTimeout(600000);
    QSignalSpy finished(page.get(), &MainLoginWidget::sigLoginFinished);
    QSignalSpy errors(page.get(), &MainLoginWidget::sigLoginError);
    // Mode 1 is the password login. A new page starts in mode 0, the SMS login, as
    // smsLoginForgetsASavedPassword() checks.
    page->selectLoginMode(1);
    page->setAccountText(SimulatedLoginService::kPhone);
    page->passwordEdit()->setText(SimulatedLoginService::kPassword);
    page->savePasswordBox()->setChecked(true);
    page->autoLoginBox()->setChecked(true);
    page->loginButton()->click();
    // Checked before the event loop runs again, so the reply cannot have been handled yet. The
    // button stays disabled while a login is under way and comes back once it has finished.
    QVERIFY(!page->loginButton()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWaits::reply);
    QVERIFY(page->loginButton()->isEnabled());
    QCOMPARE(errors.count(), 0);

    QCOMPARE(m_service->lastForm("login").value("password").toString(), kDemoHash);
    ConfigDBManager *db = ConfigDBManager::getConfigManager();
    QCOMPARE(historyNames(db->getUserHistoryList()), QStringList{QStringLiteral("13800000000=") + kDemoHash});
    QString phone, username, usertoken, accesstoken;
    // Starts false so that the check below passes only if the stored flag was read back as true.
    bool save = false;
    QVERIFY(db->getCurrentUserInfo(&phone, &username, &usertoken, &accesstoken, &save));
    QCOMPARE(QStringList({phone, username, usertoken, accesstoken}),
             QStringList({"13800000000", "demo", "demo-user-token", "demo-channel-token"}));
    QVERIFY(save);
    QCOMPARE(UserManager::getInstance()->username, QStringLiteral("demo"));
    QCOMPARE(UserManager::getInstance()->usertoken, QStringLiteral("demo-user-token"));
    QCOMPARE(UserManager::getInstance()->accesstoken, QStringLiteral("demo-channel-token"));
    RodeConfig *config = RodeConfig::getInstance();
    QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::autologin).toBool(), true);
    // A main login stores type 0 and a child login stores 1. This decides which page shows the
    // auto-login box as checked, as childLoginHistoryOnlyAfterSuccess() verifies.
    QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::lastlogintype).toString(), QStringLiteral("0"));

    // Next time the saved hash goes out unchanged; the typed password was never kept.
    SimulatedLoginService::logOut();
    // The new page is built before the old one is destroyed. The earlier spies belong to the old
    // page, so this one needs its own.
    page = std::make_unique<MainLoginWidget>(nullptr);
    page->requester()->setLoginTimeout(600000);
    QSignalSpy again(page.get(), &MainLoginWidget::sigLoginFinished);
    page->selectLoginMode(1);
    // Nothing is typed on this page: the number, the password field and both boxes come from what
    // the first login stored.
    QCOMPARE(page->accountBox()->currentText(), QStringLiteral("13800000000"));
    QVERIFY(page->passwordEdit()->text() != QLatin1String(SimulatedLoginService::kPassword));
    QVERIFY(page->savePasswordBox()->isChecked());
    QVERIFY(page->autoLoginBox()->isChecked());
    page->loginButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(again.count(), 1, TestWaits::reply);
    // Both logins send the same password value, so the count is what proves that lastForm() now
    // describes the second one.
    QCOMPARE(m_service->count("login"), 2);
    QCOMPARE(m_service->lastForm("login").value("password").toString(), kDemoHash);
    // This equals the access token stored by the first login, so the token is still at hand after
    // logOut().
    QCOMPARE(m_service->lastForm("login").value("lasttoken").toString(), QStringLiteral("demo-channel-token"));

    // An edited field is hashed anew.
    QSignalSpy refused(page.get(), &MainLoginWidget::sigLoginError);
    // The field holds a saved password at this point, so it is changed by key events as a user
    // would. The service refuses the new one, hence the wait on the error spy, but what matters is
    // the value that was sent.
    retype(page->passwordEdit(), QStringLiteral("secret"));
    page->loginButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, TestWaits::reply);
    QCOMPARE(m_service->lastForm("login").value("password").toString(),
             QStringLiteral("951386b221ca62c4fb960316133b3993"));
}

void TestLoginPages::failedLoginWritesNothing()
{
    agreeBeforehand();
    MainLoginWidget page(nullptr);
    page.requester()->setLoginTimeout(600000);
    QSignalSpy errors(&page, &MainLoginWidget::sigLoginError);
    page.selectLoginMode(1);
    page.setAccountText(SimulatedLoginService::kPhone);
    page.passwordEdit()->setText(QStringLiteral("wrong"));
    page.savePasswordBox()->setChecked(true);
    // Return in the account field starts the login just as a click on the button does.
    QTest::keyClick(page.accountBox()->lineEdit(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, TestWaits::reply);
    QCOMPARE(errors.at(0).at(0).toInt(), -4);
    QCOMPARE(errors.at(0).at(1).toString(), errorCodeText(-4));
    QVERIFY(page.loginButton()->isEnabled());
    // The typed number must not join the drop-down list either, not just stay out of the database.
    QCOMPARE(page.accountBox()->count(), 0);
    QVERIFY(ConfigDBManager::getConfigManager()->getUserHistoryList().isEmpty());
    QCOMPARE(LoginAccountStore::currentUserToken(), QString());
    QVERIFY(UserManager::getInstance()->username.isEmpty());
    // An invalid QVariant means the key was never written, which a stored type of 0 would not
    // give.
    QVERIFY(!RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::lastlogintype).isValid());
}

// The number itself stays in the history after such a login. What goes is the password, both from
// the row and from the field on the page.
void TestLoginPages::unsavedPasswordIsForgotten()
{
    agreeBeforehand();
    MainLoginWidget page(nullptr);
    page.requester()->setLoginTimeout(600000);
    QSignalSpy finished(&page, &MainLoginWidget::sigLoginFinished);
    page.selectLoginMode(1);
    page.setAccountText(SimulatedLoginService::kPhone);
    page.passwordEdit()->setText(SimulatedLoginService::kPassword);
    page.savePasswordBox()->setChecked(false);
    page.loginButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWaits::reply);
    QVERIFY(page.passwordEdit()->text().isEmpty());
    QCOMPARE(historyNames(ConfigDBManager::getConfigManager()->getUserHistoryList()),
             QStringList{QStringLiteral("13800000000=")});
}

void TestLoginPages::smsLoginForgetsASavedPassword()
{
    agreeBeforehand();
    // Seeds a row that has a password to lose: it starts as the number with kDemoHash and must end
    // as "13800000000=" after the SMS login.
    ConfigDBManager::getConfigManager()->addUserInfo(SimulatedLoginService::kPhone, kDemoHash);
    MainLoginWidget page(nullptr);
    page.requester()->setLoginTimeout(600000);
    QSignalSpy finished(&page, &MainLoginWidget::sigLoginFinished);
    QSignalSpy tips(&page, &MainLoginWidget::sigShowLoginTip);
    QCOMPARE(page.mode(), 0);
    page.setAccountText(SimulatedLoginService::kPhone);
    page.getCodeButton()->click();
    // The countdown is awaited instead of checked right after the click, because the request for a
    // code has to be answered first. The button stays disabled while it runs.
    QTRY_VERIFY_WITH_TIMEOUT(page.countdown()->isRunning(), TestWaits::reply);
    QVERIFY(!page.getCodeButton()->isEnabled());
    QVERIFY(!m_service->server.lastRequest("/v3/sendsms.php").form.contains("check"));

    // The leading space must be gone from the smscode that the service receives.
    page.smsCodeEdit()->setText(QStringLiteral(" ") + loginDemoSmsCode());
    page.loginButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWaits::reply);
    QCOMPARE(tips.count(), 0);
    QCOMPARE(m_service->lastForm("smslogin").value("smscode").toString(), loginDemoSmsCode());
    QVERIFY(page.smsCodeEdit()->text().isEmpty());
    QCOMPARE(historyNames(ConfigDBManager::getConfigManager()->getUserHistoryList()),
             QStringList{QStringLiteral("13800000000=")});
    QCOMPARE(UserManager::getInstance()->username, QStringLiteral("demo"));
}

void TestLoginPages::newNumberAsksForAPassword()
{
    agreeBeforehand();
    // Queues the answer for the account request. With rc 0 and newuser 1 the page emits
    // sigRegFinished instead of sigLoginFinished, carrying the number and the code, which are the
    // two values the first-password page is given through setCurrentPhone() and setSmsCode().
    m_service->server.queueReply(
        "/v3/account.php",
        FakeHttpReply::json({{"rc", 0}, {"newuser", 1}, {"data", QVariantMap{{"username", "fresh"}}}}));
    MainLoginWidget page(nullptr);
    page.requester()->setLoginTimeout(600000);
    QSignalSpy registered(&page, &MainLoginWidget::sigRegFinished);
    QSignalSpy finished(&page, &MainLoginWidget::sigLoginFinished);
    page.setAccountText(QStringLiteral("13911112222"));
    page.smsCodeEdit()->setText(QStringLiteral("1357"));
    page.loginButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(registered.count(), 1, TestWaits::reply);
    QCOMPARE(registered.at(0), (QList<QVariant>{"13911112222", "1357"}));
    QCOMPARE(finished.count(), 0);
}

void TestLoginPages::missingInputAndAgreementStopTheClick()
{
    MainLoginWidget page(nullptr);
    QSignalSpy tips(&page, &MainLoginWidget::sigShowLoginTip);
    // The lambda captures both variables by reference, so the test can change the answer between
    // clicks. Its return value goes back to the page as the result of emitting the signal.
    bool agree = false;
    int asked = 0;
    connect(&page, &MainLoginWidget::sigComfirmAgreePolicy, this, [&] {
        ++asked;
        return agree;
    });
    QVERIFY(!page.agreeBox()->isChecked());

    // The input is complete here, so consent is all that stands in the way. Login and code button
    // each ask once, and a refusal shows no tip and leaves the box unchecked.
    page.setAccountText(SimulatedLoginService::kPhone);
    page.smsCodeEdit()->setText(QStringLiteral("1357"));
    page.loginButton()->click();
    page.getCodeButton()->click();
    QCOMPARE(asked, 2);
    QCOMPARE(tips.count(), 0);
    QVERIFY(page.loginButton()->isEnabled());
    QVERIFY(!page.agreeBox()->isChecked());

    agree = true;
    // With the code missing, the click still asks for consent first and then shows the tip. The
    // consent is kept even though the login does not go ahead.
    page.smsCodeEdit()->clear();
    page.loginButton()->click();
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.at(0).at(0).toString(), text("MainLoginWidget", "Tips_RegisterInfoNotFinished"));
    QVERIFY(page.agreeBox()->isChecked());
    QVERIFY(RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::agreeregisterpolicy).toBool());
    QCOMPARE(asked, 3);

    page.setAccountText(QString());
    page.getCodeButton()->click();
    // This has eleven characters, as many as a proper number, so its length alone would not give
    // it away; the plus sign takes the place of a digit.
    page.setAccountText(QStringLiteral("+1380000000"));
    page.getCodeButton()->click();
    QCOMPARE(tips.count(), 3);
    QCOMPARE(tips.at(1).at(0).toString(), text("MainLoginWidget", "Tips_PleaseInputPhoneNumber"));
    QCOMPARE(tips.at(2).at(0).toString(), text("QObject", "Tips_PleaseInputCorrectPhoneNumber"));
    // Lets the event loop run, so that a request sent by mistake would reach the server before the
    // count is taken.
    QTest::qWait(50);
    QCOMPARE(m_service->server.requestCount(), 0);
}

void TestLoginPages::savedAccountRowsShowTheirDeleteButtonOnHover()
{
    ConfigDBManager *db = ConfigDBManager::getConfigManager();
    db->addUserInfo("13800000001", "");
    db->addUserInfo("13800000002", kDemoHash);
    MainLoginWidget page(nullptr);
    // The buttons sit inside the drop-down's view and are found by object name. Below, the index
    // in this list is taken as the row number.
    QList<QPushButton *> buttons =
        page.accountBox()->view()->findChildren<QPushButton *>("loginwindow_button_deleteuserrecord");
    QCOMPARE(buttons.size(), 2);
    // Newest first: the second entry is the older number.
    QCOMPARE(page.accountBox()->itemText(1), QStringLiteral("13800000001"));
    // Emitting the signal takes the place of the mouse: the argument is the hovered row, and -1
    // means none. The page is never shown, so isHidden() is used; isVisible() would be false for
    // every button.
    emit page.sigUserSelectPanelHover(1);
    QVERIFY(buttons.at(0)->isHidden());
    QVERIFY(!buttons.at(1)->isHidden());
    emit page.sigUserSelectPanelHover(-1);
    QVERIFY(buttons.at(0)->isHidden() && buttons.at(1)->isHidden());

    // click() works on a hidden button too. The account must leave both the drop-down and the
    // database, while the other row keeps its password.
    buttons.at(1)->click();
    QCOMPARE(page.accountBox()->count(), 1);
    QCOMPARE(historyNames(db->getUserHistoryList()), QStringList{QStringLiteral("13800000002=") + kDemoHash});
}

void TestLoginPages::childLoginHistoryOnlyAfterSuccess()
{
    agreeBeforehand();
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::autologin, true);
    ChildLoginWidget page(nullptr);
    page.requester()->setLoginTimeout(600000);
    QSignalSpy finished(&page, &ChildLoginWidget::sigLoginFinished);
    QSignalSpy errors(&page, &ChildLoginWidget::sigLoginError);
    // The surrounding spaces must be gone from the name sent as ramname and from the one kept in
    // the history.
    page.accountBox()->setCurrentText(QStringLiteral("  helper "));
    page.passwordEdit()->setText(QStringLiteral("wrong"));
    page.savePasswordBox()->setChecked(true);
    page.loginButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, TestWaits::reply);
    QCOMPARE(errors.at(0).at(0).toInt(), -4);
    QVERIFY(ConfigDBManager::getConfigManager()->getChildHistoryList().isEmpty());
    const QVariantMap refused = m_service->lastForm("ramlogin");
    QCOMPARE(refused.value("ramname").toString(), QStringLiteral("helper"));
    QVERIFY(!refused.contains("bd_vid") && !refused.contains("phonenumber"));

    // The same page is used again: the name and the checked save box are still there after the
    // refusal, so only the password needs replacing.
    page.passwordEdit()->setText(SimulatedLoginService::kChildPassword);
    page.autoLoginBox()->setChecked(true);
    page.loginButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWaits::reply);
    QCOMPARE(historyNames(ConfigDBManager::getConfigManager()->getChildHistoryList()),
             QStringList{QStringLiteral("helper=") + kChildHash});
    QString name, childuuid, usertoken, accesstoken;
    QVERIFY(ConfigDBManager::getConfigManager()->getCurrentChildInfo(&name, &childuuid, &usertoken, &accesstoken,
                                                                     nullptr));
    QCOMPARE(QStringList({name, childuuid, usertoken, accesstoken}),
             QStringList({"helper", "demo.helper", "demo-helper-user-token", "demo-helper-channel-token"}));
    // The session takes the value stored as childuuid, "demo.helper", while the history and the
    // account box keep the typed name, "helper".
    QCOMPARE(UserManager::getInstance()->username, QStringLiteral("demo.helper"));
    QCOMPARE(RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::lastlogintype).toInt(), 1);

    // Auto-login shows on the page of the kind that logged in last.
    MainLoginWidget mainPage(nullptr);
    QVERIFY(!mainPage.autoLoginBox()->isChecked());
    ChildLoginWidget childPage(nullptr);
    QVERIFY(childPage.autoLoginBox()->isChecked());
    QCOMPARE(childPage.accountBox()->currentText(), QStringLiteral("helper"));
}

void TestLoginPages::resetPasswordThenLogInWithIt()
{
    PasswordWidget page(nullptr);
    page.setMode(PasswordWidget::ForgetMode);
    QSignalSpy tips(&page, &PasswordWidget::sigShowLoginTip);
    QSignalSpy modified(&page, &PasswordWidget::sigModifyFinished);
    page.phoneEdit()->setText(SimulatedLoginService::kPhone);
    page.getCodeButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(page.countdown()->isRunning(), TestWaits::reply);
    // The code request of this page carries check with the value 1, whereas the SMS login's
    // request leaves the field out.
    QCOMPARE(m_service->server.lastRequest("/v3/sendsms.php").form.value("check").toString(), QStringLiteral("1"));
    page.codeEdit()->setText(loginDemoSmsCode());
    page.passwordEdit()->setText(QStringLiteral("new-pass-2"));
    page.okButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(modified.count(), 1, TestWaits::reply);
    // The signal passes on the password as typed, while the service receives its hash.
    QCOMPARE(modified.at(0), (QList<QVariant>{"13800000000", "new-pass-2"}));
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.at(0).at(0).toString(), text("PasswordWidget", "Tips_ModifyPasswordSuccess"));
    QVERIFY(page.phoneEdit()->text().isEmpty() && page.codeEdit()->text().isEmpty()
            && page.passwordEdit()->text().isEmpty());
    const QVariantMap sent = m_service->lastForm("forgotpassword");
    QCOMPARE(sent.value("password").toString(), hashAccountPassword("new-pass-2"));
    QVERIFY(!sent.contains("resettoken") && !sent.contains("username") && !sent.contains("accesstoken"));

    agreeBeforehand();
    // Logging in with the new password shows that the service really changed it, beyond reporting
    // success.
    MainLoginWidget login(nullptr);
    login.requester()->setLoginTimeout(600000);
    QSignalSpy finished(&login, &MainLoginWidget::sigLoginFinished);
    login.selectLoginMode(1);
    login.setAccountText(SimulatedLoginService::kPhone);
    login.passwordEdit()->setText(QStringLiteral("new-pass-2"));
    login.loginButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWaits::reply);
}

void TestLoginPages::firstPasswordIsSavedOnlyWhenTheServiceTookIt()
{
    // The number got its code through an SMS login before this page opens.
    QNetworkAccessManager manager;
    // Makes the service issue the code that is accepted further down. The caller owns the reply,
    // so it is deleted here.
    QNetworkReply *code = sendSmsCodeRequest(&manager, SimulatedLoginService::kPhone, false);
    QTRY_VERIFY_WITH_TIMEOUT(code->isFinished(), TestWaits::reply);
    delete code;

    ConfigDBManager *db = ConfigDBManager::getConfigManager();
    // Puts a logged-in user in place with the save flag off. The page must later switch the flag
    // on and leave the token "ut" as it is.
    db->updateCurrentUserInfo(SimulatedLoginService::kPhone, "demo", "ut", "at", false);
    PasswordWidget page(nullptr);
    page.setMode(PasswordWidget::SetPasswordMode);
    page.setCurrentPhone(SimulatedLoginService::kPhone);
    // A wrong code comes first, so that the service refuses the password and the history can be
    // seen to stay empty.
    page.setSmsCode(QStringLiteral("000000"));
    // The field shows the first three and last four digits and cannot be edited; the full number
    // still ends up in the history row.
    QCOMPARE(page.phoneEdit()->text(), QStringLiteral("138****0000"));
    QVERIFY(!page.phoneEdit()->isEnabled());
    QSignalSpy tips(&page, &PasswordWidget::sigShowLoginTip);
    QSignalSpy finished(&page, &PasswordWidget::sigLoginFinished);
    page.passwordEdit()->setText(QStringLiteral("first-pass"));
    page.okButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(tips.count(), 1, TestWaits::reply);
    QCOMPARE(tips.at(0).at(0).toString(), errorCodeText(-8));
    QVERIFY(db->getUserHistoryList().isEmpty());
    QCOMPARE(m_service->lastForm("forgotpassword").value("resettoken").toString(), QStringLiteral("0"));
    // The one request is the one made at the top of this test, so the page did not ask for a code
    // itself.
    QCOMPARE(m_service->server.requestCount("/v3/sendsms.php"), 1);

    // The password is not typed again: the refusal left it in the field, and it is what gets saved
    // now.
    page.setSmsCode(loginDemoSmsCode());
    page.okButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWaits::reply);
    // Still the one tip from the refusal. Success in this mode is reported by sigLoginFinished,
    // without the tip that a reset shows.
    QCOMPARE(tips.count(), 1);
    QCOMPARE(historyNames(db->getUserHistoryList()),
             QStringList{QStringLiteral("13800000000=") + hashAccountPassword("first-pass")});
    QString usertoken;
    bool save = false;
    db->getCurrentUserInfo(nullptr, nullptr, &usertoken, nullptr, &save);
    QCOMPARE(usertoken, QStringLiteral("ut"));
    QVERIFY(save);
}

void TestLoginPages::passwordPageInputChecks_data()
{
    // The mode column goes to setMode() as a number: in these rows 0 is a reset, 1 a change and 2
    // a first password. "handed" is the number given through setCurrentPhone(), "typed" the text
    // put in the phone field. An empty tip means that the request must go out.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("handed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("tip");

    const QString notFinished = text("PasswordWidget", "Tips_RegisterInfoNotFinished");
    const QString badNumber = text("QObject", "Tips_PleaseInputCorrectPhoneNumber");
    QTest::newRow("reset without code") << 0 << "" << "13800000000" << "" << "p" << notFinished;
    QTest::newRow("reset with + number") << 0 << "" << "+1380000000" << "1" << "p" << badNumber;
    // Number and password are both missing here, so the tip shows which check comes first. The
    // next row adds the password and gets the other tip.
    QTest::newRow("first password is asked for before the number")
        << 2 << "" << "" << "" << "" << text("PasswordWidget", "Tips_PlsSetYourPassword");
    QTest::newRow("first password without number") << 2 << "" << "" << "" << "p" << notFinished;
    // The shown text of a handed number does not count, only the number itself.
    QTest::newRow("change with a handed number") << 1 << "13800000000" << "9" << "1" << "p" << "";
    // The reverse case: a full number typed into the field does not replace a handed one when
    // changing a password.
    QTest::newRow("change without a handed number") << 1 << "" << "13800000000" << "1" << "p" << notFinished;
}

void TestLoginPages::passwordPageInputChecks()
{
    QFETCH(int, mode);
    QFETCH(QString, handed);
    QFETCH(QString, typed);
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(QString, tip);
    PasswordWidget page(nullptr);
    page.setMode(mode);
    if (!handed.isEmpty())
        page.setCurrentPhone(handed);
    // Has to follow setCurrentPhone(), so that the typed text is what the field ends up showing.
    // In the handed-number row it shows "9", yet the full number must be sent.
    if (!typed.isEmpty())
        page.phoneEdit()->setText(typed);
    page.codeEdit()->setText(code);
    page.passwordEdit()->setText(password);
    QSignalSpy tips(&page, &PasswordWidget::sigShowLoginTip);
    page.okButton()->click();
    if (tip.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(m_service->count("forgotpassword"), 1, TestWaits::reply);
        QCOMPARE(m_service->lastForm("forgotpassword").value("phonenumber").toString(), handed);
        // This row does send a request, so it must not reach the check for zero requests below.
        return;
    }
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.at(0).at(0).toString(), tip);
    QTest::qWait(50);
    QCOMPARE(m_service->server.requestCount(), 0);
}

void TestLoginPages::passwordPageReplyCodes()
{
    PasswordWidget page(nullptr);
    page.setMode(PasswordWidget::ModifyMode);
    page.setCurrentPhone(SimulatedLoginService::kPhone);
    page.codeEdit()->setText(QStringLiteral("1"));
    page.passwordEdit()->setText(QStringLiteral("p"));
    QSignalSpy tips(&page, &PasswordWidget::sigShowLoginTip);
    QSignalSpy closed(&page, &PasswordWidget::sigCloseDialog);
    QSignalSpy loggedOut(&page, &PasswordWidget::sigLogoutAgain);
    BusSpy bus({"REQUEST_SERVER_UNDER_MAINTENANCE"});

    // The result handler is called directly, so no request or wait is involved. For -4 the page
    // shows its own text and not the one passed in.
    page.handleModifyResult(-4, errorCodeText(-4));
    QCOMPARE(tips.last().at(0).toString(), text("PasswordWidget", "Tips_OperatorTimeOut"));
    // Maintenance is announced on the message bus and closes the dialog.
    page.handleModifyResult(-21, errorCodeText(-21));
    QCOMPARE(bus.count("REQUEST_SERVER_UNDER_MAINTENANCE"), 1);
    QCOMPARE(closed.count(), 1);
    // Here the message passed in is shown unchanged.
    page.handleModifyResult(-201, QStringLiteral("Parse error"));
    QCOMPARE(tips.last().at(0).toString(), QStringLiteral("Parse error"));
    // Failures leave everything typed for another try.
    QCOMPARE(page.codeEdit()->text(), QStringLiteral("1"));
    QCOMPARE(loggedOut.count(), 0);

    // Success in this mode asks for a new login through sigLogoutAgain, which none of the failures
    // above did.
    page.handleModifyResult(0, QString());
    QCOMPARE(loggedOut.count(), 1);
    QCOMPARE(tips.last().at(0).toString(), text("PasswordWidget", "Tips_ModifyPasswordSuccess"));
}

void TestLoginPages::getCodeButtonHoldsEveryCount()
{
    // In the program's look, on both pages that ask for a code.
    QVERIFY(loadStyle());
    // The style sheet belongs to the application that all tests share. The guard resets it even
    // when a failed check returns early.
    auto restoreStyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    MainLoginWidget loginPage(nullptr);
    PasswordWidget passwordPage(nullptr);
    const QList<QPair<QPushButton *, SmsCountdown *>> pages{{loginPage.getCodeButton(), loginPage.countdown()},
                                                           {passwordPage.getCodeButton(), passwordPage.countdown()}};
    for (const auto &page : pages) {
        QPushButton *button = page.first;
        // The page is never shown, so the style has to be applied by hand; otherwise the font
        // measured next might not be the styled one.
        button->ensurePolished();
        const QFontMetrics metrics(button->font());
        // The text is drawn inside the button's padding.
        QStyleOptionButton option;
        option.initFrom(button);
        const int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        QStringList cut;
        page.second->start();
        // Ticks are made by hand, so no real time passes. The loop makes kSeconds + 1 of them,
        // enough to pass the last count and bring back the normal label, which is measured as
        // well.
        for (int tick = 0; tick <= SmsCountdown::kSeconds; ++tick) {
            page.second->tick();
            // Texts that are too wide are collected instead of failing at once, so that a failure
            // names the first of them in the comparison below.
            if (metrics.horizontalAdvance(button->text()) > room)
                cut << button->text();
        }
        QCOMPARE(button->text(), QString("Get code"));
        QCOMPARE(cut, QStringList());
    }
}

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestLoginPages)
#include "tst_loginpages.moc"
