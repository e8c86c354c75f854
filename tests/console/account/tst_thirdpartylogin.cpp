/*
 * Takes the third-party login dialog through whole runs of login and binding, with a fake page in
 * place of the web engine and a local server as the service. A run goes from setLoginMode to a
 * callback address played by the test, then to the exchange of the code for the provider's token
 * and openid, and on to the account request; a new account or a binding asks for a phone number in
 * between. UserManager, the configuration and the host settings are shared by the whole process,
 * so init() puts back what the tests rely on.
 */
#include "account/SetPhoneNumberDialog.h"
#include "account/ThirdPartyLoginDialog.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "phone_model/UserManager.h"
#include "shell/ServiceResultCodes.h"
#include "storage/ConfigDBManager.h"

#include "AccountTestSupport.h"
#include "FakeHttpServer.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace AccountTest;

namespace {
const QString kLoginAccountPath = QStringLiteral("/v3/account.php");

// Records what the dialog loads; the test plays the page's navigation.
class FakePage : public ProviderPageView
{
public:
    using ProviderPageView::ProviderPageView;
    // Nothing is fetched, so the start page never appears among the server's requests and the
    // counts cover only what the dialog sends itself.
    void load(const QUrl &url) override { loads << url; }
    // The signal is emitted directly, so slots connected to it in the same thread have run by the
    // time this returns.
    void reach(const QUrl &url) { emit urlChanged(url); }
    QList<QUrl> loads;
};

// For example, type 1 and code c0de give /3rd-login-qq2-c0de.html. The code goes in as it is, so
// use only codes that need no encoding.
QString exchangePath(int type, const QString &code)
{
    return QStringLiteral("/3rd-login-") + (type == 1 ? "qq" : "wx") + "2-" + code + ".html";
}

QVariantMap exchangeAnswer(const QString &token, const QString &openid)
{
    return {{"access_token", token}, {"openid", openid}};
}
} // namespace

class TestThirdPartyLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void setLoginModeLoadsAFreshPage_data();
    void setLoginModeLoadsAFreshPage();
    void onlyTheCallbackClosesAndExchanges_data();
    void onlyTheCallbackClosesAndExchanges();
    void failedExchangeEndsQuietly_data();
    void failedExchangeEndsQuietly();
    void loginRequestFields_data();
    void loginRequestFields();
    void loginReply_data();
    void loginReply();
    void newAccountRegistersWithPhoneNumber();
    void failedLoginTransferResends();
    void resendsAreBounded();
    void lateFailureOfAnEarlierRun();
    void bindAsksForCodeAndSends();
    void bindReply_data();
    void bindReply();

private:
    // The cast holds because init() installs a factory that makes only FakePage. It is valid only
    // after setLoginMode, and each further setLoginMode replaces the page, so fetch it anew
    // instead of keeping the pointer.
    FakePage *page() const { return static_cast<FakePage *>(m_dialog->pageView()); }

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
    // Parent and owner of m_dialog: resetting it deletes the dialog, and m_dialog must not be used
    // again until the next init().
    std::unique_ptr<QWidget> m_loginDialog;
    ThirdPartyLoginDialog *m_dialog = nullptr;
    // Counts how often the dialog calls its host switch starter in the current test.
    int m_hostSwitchTimers = 0;
};

void TestThirdPartyLogin::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    QVERIFY(loadEnglish());
    m_folder = std::make_unique<TempAppFolder>();
}

void TestThirdPartyLogin::init()
{
    m_server = std::make_unique<FakeHttpServer>();
    pointServiceAt(*m_server);
    UserManager *user = UserManager::getInstance();
    user->username = QStringLiteral("alice");
    user->usertoken = QStringLiteral("user-token");
    user->accesstoken = QStringLiteral("channel-token");
    user->phonenumber = QStringLiteral("13800000001");
    // The saved entry differs from the user set above in number and name, so loginReply can tell
    // which values a login replaces and which it keeps.
    ConfigDBManager::getConfigManager()->updateCurrentUserInfo("13700000000", "saved-user", "saved-password", "", true);
    // loginRequestFields stores a vid, which would otherwise turn up in later requests.
    RodeConfig::getInstance()->removeRodeConfig(ConfigKeys::Preference::vid);

    m_loginDialog = std::make_unique<QWidget>();
    m_dialog = new ThirdPartyLoginDialog(m_loginDialog.get());
    // Must come before the first setLoginMode, which creates the page; without a factory the
    // dialog uses the real web page.
    m_dialog->setPageFactory([](QWidget *parent) { return new FakePage(parent); });
    m_hostSwitchTimers = 0;
    // The replacement only counts. It writes to this object, so the dialog must not outlive it;
    // cleanup() sees to that.
    m_dialog->setHostSwitchStarter([this] { ++m_hostSwitchTimers; });
}

void TestThirdPartyLogin::cleanup()
{
    // Deletes the dialog through its parent, ahead of the server, so that requests cut off by the
    // server's end find no dialog to report to.
    m_loginDialog.reset();
    m_server.reset();
}

void TestThirdPartyLogin::cleanupTestCase()
{
    // Deleted ahead of the temporary folder so that it does not outlive it. Nothing may use the
    // manager after this point.
    delete ConfigDBManager::m_pDbManager;
    m_folder.reset();
}

void TestThirdPartyLogin::setLoginModeLoadsAFreshPage_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("path");
    QTest::newRow("WeChat") << 0 << "Lb_LoginByWeChat" << "/3rd-login-wx.html";
    QTest::newRow("QQ") << 1 << "Lb_LoginByQQ" << "/3rd-login-qq.html";
}

void TestThirdPartyLogin::setLoginModeLoadsAFreshPage()
{
    QFETCH(int, type);
    QFETCH(QString, title);
    QFETCH(QString, path);
    // Starts with the other type, 1 for 0 and 0 for 1, so title and address both have to change in
    // the second call.
    m_dialog->setLoginMode(0, 1 - type);
    QPointer<ProviderPageView> first = m_dialog->pageView();
    QVERIFY(first);

    m_dialog->setLoginMode(0, type);
    // QPointer turns null when its object is deleted. No events are processed in between, so this
    // holds only if setLoginMode deletes the old page at once and not later.
    QVERIFY2(!first, "the page of the last run is gone");
    // The list must match as a whole: the new page was given exactly one address.
    QCOMPARE(page()->loads, QList<QUrl>{m_server->url(path)});
    // The dialog is not shown here, so isVisible() would be false in any case; this asks whether
    // the page would show along with it.
    QVERIFY(page()->isVisibleTo(m_dialog));
    const auto *titleLabel = m_dialog->findChild<QLabel *>(QStringLiteral("titleLabel"));
    QCOMPARE(titleLabel->toolTip(), QCoreApplication::translate("ThirdPartyLoginDialog", title.toUtf8().constData()));
}

void TestThirdPartyLogin::onlyTheCallbackClosesAndExchanges_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("WeChat") << 0;
    QTest::newRow("QQ") << 1;
}

void TestThirdPartyLogin::onlyTheCallbackClosesAndExchanges()
{
    QFETCH(int, type);
    const QString start = type == 1 ? "/3rd-login-qq.html" : "/3rd-login-wx.html";
    // With the exchange left open no login request can follow, so the count of 1 at the end covers
    // exchanges only.
    m_server->setReply(exchangePath(type, "c0de"), FakeHttpReply::stalled());
    m_dialog->setLoginMode(0, type);
    m_dialog->show();

    // Addresses the provider's pages pass through never count.
    page()->reach(QUrl("https://provider.test/authorize?code=stolen"));
    // The right page, but the item is called authcode. The next address has a proper code on a
    // wrong path.
    page()->reach(m_server->url(start + "?authcode=x"));
    page()->reach(m_server->url("/elsewhere.html?code=x"));
    QVERIFY(m_dialog->isVisible());

    page()->reach(m_server->url(start + "?state=1&code=c0de"));
    // No waiting is needed: the dialog closes within the call to reach().
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply));
    const FakeHttpRequest request = m_server->lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, exchangePath(type, "c0de"));
    // Leaves time for a repeated exchange to show up in the count.
    QTest::qWait(100);
    QCOMPARE(m_server->requestCount(), 1);
    m_server->releaseStalled();
}

void TestThirdPartyLogin::failedExchangeEndsQuietly_data()
{
    QTest::addColumn<FakeHttpReply>("answer");
    QTest::newRow("dropped") << FakeHttpReply::dropped();
    QTest::newRow("empty") << FakeHttpReply::empty();
    QTest::newRow("not JSON") << FakeHttpReply::text("<html></html>", "text/html");
}

void TestThirdPartyLogin::failedExchangeEndsQuietly()
{
    QFETCH(FakeHttpReply, answer);
    m_server->setReply(exchangePath(0, "c"), answer);
    QSignalSpy errors(m_dialog, &ThirdPartyLoginDialog::sigLoginError);
    m_dialog->setLoginMode(0, 0);
    m_dialog->show();
    page()->reach(m_server->url("/3rd-login-wx.html?code=c"));
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply));
    // A fixed wait, because a failed exchange gives no sign that could be polled for. What counts
    // is what does not happen: no login request, no error signal and no change of host.
    QTest::qWait(300);
    QCOMPARE(m_server->requestCount(kLoginAccountPath), 0);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(hostSwitches(), 0);
}

void TestThirdPartyLogin::loginRequestFields_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("savedToken");
    QTest::addColumn<QString>("vid");
    QTest::newRow("WeChat, nothing saved") << 0 << "" << "";
    QTest::newRow("QQ, saved token and vid") << 1 << "last-token" << "vid-7";
}

void TestThirdPartyLogin::loginRequestFields()
{
    QFETCH(int, type);
    QFETCH(QString, savedToken);
    QFETCH(QString, vid);
    // The fourth argument is the saved token, which the request sends back as lasttoken.
    ConfigDBManager::getConfigManager()->updateCurrentUserInfo("13700000000", "saved-user", "pw", savedToken, true);
    if (!vid.isEmpty())
        RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::vid, vid);
    m_server->setReply(exchangePath(type, "c"), FakeHttpReply::json(exchangeAnswer("p-token", "p-openid")));
    // A stalled answer keeps the dialog from sending again, so fields and starter calls belong to
    // one request.
    m_server->setReply(kLoginAccountPath, FakeHttpReply::stalled());
    m_dialog->setLoginMode(0, type);
    m_dialog->show();
    page()->reach(m_server->url((type == 1 ? "/3rd-login-qq.html" : "/3rd-login-wx.html") + QString("?code=c")));

    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, kLoginAccountPath));
    const FakeHttpRequest request = m_server->lastRequest(kLoginAccountPath);
    QVERIFY(isSigned(request));
    // The first request of a login already has phonenumber and smscode, both empty. Likewise
    // bd_vid is sent even when no vid is stored.
    QVariantMap expected{{"action", "thirdpartylogin"}, {"thirdlogintype", type == 1 ? "qq" : "wx"},
                         {"accesstoken", "p-token"},    {"openid", "p-openid"},
                         {"channel", "7c8b0000"},       {"phonenumber", ""},
                         {"smscode", ""},               {"system", "windows"},
                         {"bd_vid", vid}};
    // Unlike bd_vid, lasttoken is left out altogether when nothing is saved; an empty item would
    // fail the comparison.
    if (!savedToken.isEmpty())
        expected.insert("lasttoken", savedToken);
    QCOMPARE(unsignedForm(request), expected);
    QCOMPARE(m_hostSwitchTimers, 1);
    m_server->releaseStalled();
}

void TestThirdPartyLogin::loginReply_data()
{
    QTest::addColumn<FakeHttpReply>("answer");
    QTest::addColumn<bool>("autoLogin");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("errorText");
    QTest::addColumn<bool>("asksPhone");
    // The name UserManager must hold afterwards: bob once a login has stored its data, alice, as
    // set by init(), where nothing may be stored.
    QTest::addColumn<QString>("username");

    const QVariantMap data{{"username", "bob"}, {"usertoken", "bob-user"}, {"accesstoken", "bob-access"}};
    QTest::newRow("logged in") << FakeHttpReply::json({{"rc", 0}, {"data", data}}) << true << 0 << "" << false << "bob";
    QTest::newRow("logged in, no automatic login")
        << FakeHttpReply::json({{"rc", 0}, {"newaccount", "0"}, {"data", data}}) << false << 0 << "" << false << "bob";
    // Only the text "1" marks a new account. The number 1 is taken as an ordinary login.
    QTest::newRow("newaccount as a number does not count")
        << FakeHttpReply::json({{"rc", 0}, {"newaccount", 1}, {"data", data}}) << true << 0 << "" << false << "bob";
    // Success without data still counts as a login, and it overwrites the user's name and tokens
    // with empty values.
    QTest::newRow("no data") << FakeHttpReply::json({{"rc", 0}}) << true << 0 << "" << false << "";
    QTest::newRow("new account") << FakeHttpReply::json({{"rc", 0}, {"newaccount", "1"}}) << true << 0 << "" << true
                                 << "alice";
    QTest::newRow("service error") << FakeHttpReply::json({{"rc", -8}}) << true << -8 << errorCodeText(-8) << false
                                   << "alice";
    // An answer that cannot be parsed is reported as -201, while a transfer that fails for good
    // gives -200, as in resendsAreBounded.
    QTest::newRow("not JSON") << FakeHttpReply::text("<html>") << true << -201 << "Parse error" << false << "alice";
}

void TestThirdPartyLogin::loginReply()
{
    QFETCH(FakeHttpReply, answer);
    QFETCH(bool, autoLogin);
    QFETCH(int, error);
    QFETCH(QString, errorText);
    QFETCH(bool, asksPhone);
    QFETCH(QString, username);
    // Starts at 1 so that the 0 expected after the login proves that the type was stored.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::lastlogintype, 1);
    m_server->setReply(exchangePath(0, "c"), FakeHttpReply::json(exchangeAnswer("p-token", "p-openid")));
    m_server->setReply(kLoginAccountPath, answer);
    QSignalSpy finished(m_dialog, &ThirdPartyLoginDialog::sigLoginFinished);
    QSignalSpy errors(m_dialog, &ThirdPartyLoginDialog::sigLoginError);
    m_dialog->setLoginMode(0, 0);
    m_dialog->setAutoLogin(autoLogin);
    m_dialog->show();
    page()->reach(m_server->url("/3rd-login-wx.html?code=c"));

    SetPhoneNumberDialog *phone = m_dialog->phoneDialog();
    // A reply has exactly one outcome: finished, error or the phone number dialog. Adding them up
    // waits for whichever comes first, and the check after the short wait catches a second one.
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() + errors.count() + int(phone->isVisible()) == 1, TestWaits::reply);
    QTest::qWait(50);
    QCOMPARE(finished.count() + errors.count() + int(phone->isVisible()), 1);
    QCOMPARE(UserManager::getInstance()->username, username);
    if (error) {
        QCOMPARE(errors.at(0).at(0).toInt(), error);
        QCOMPARE(errors.at(0).at(1).toString(), errorText);
    } else if (asksPhone) {
        QCOMPARE(phone->mode(), 0);
        // The fields must be empty even though UserManager holds a number.
        for (QLineEdit *edit : phone->findChildren<QLineEdit *>())
            QVERIFY(edit->text().isEmpty());
    } else {
        QCOMPARE(finished.count(), 1);
        QString phoneNumber, user, password, token;
        bool save = false;
        QVERIFY(ConfigDBManager::getConfigManager()->getCurrentUserInfo(&phoneNumber, &user, &password, &token, &save));
        // The saved phone number is kept, while name, password and token are replaced. The
        // password field takes the usertoken and the token field the accesstoken, so for bob they
        // hold bob-user and bob-access.
        QCOMPARE(phoneNumber, QStringLiteral("13700000000"));
        QCOMPARE(user, username);
        QCOMPARE(password, username.isEmpty() ? QString() : QStringLiteral("bob-user"));
        QCOMPARE(token, username.isEmpty() ? QString() : QStringLiteral("bob-access"));
        QVERIFY(save);
        QCOMPARE(UserManager::getInstance()->usertoken, password);
        QCOMPARE(RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::autologin).toBool(), autoLogin);
        QCOMPARE(RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::lastlogintype).toInt(), 0);
    }
    // None of these replies leads to a second request, not even the one that cannot be parsed.
    QCOMPARE(m_server->requestCount(kLoginAccountPath), 1);
}

void TestThirdPartyLogin::newAccountRegistersWithPhoneNumber()
{
    m_server->setReply(exchangePath(1, "c"), FakeHttpReply::json(exchangeAnswer("p-token", "p-openid")));
    // Queued replies are used up in order: the first request learns that the account is new, the
    // second, sent with number and code, completes the login.
    m_server->queueReply(kLoginAccountPath, FakeHttpReply::json({{"rc", 0}, {"newaccount", "1"}}));
    m_server->queueReply(kLoginAccountPath, FakeHttpReply::json({{"rc", 0}, {"data", QVariantMap{{"username", "new"}}}}));
    QSignalSpy finished(m_dialog, &ThirdPartyLoginDialog::sigLoginFinished);
    m_dialog->setLoginMode(0, 1);
    m_dialog->show();
    page()->reach(m_server->url("/3rd-login-qq.html?code=c"));

    SetPhoneNumberDialog *phone = m_dialog->phoneDialog();
    QTRY_VERIFY_WITH_TIMEOUT(phone->isVisible(), TestWaits::reply);
    const QList<QLineEdit *> edits = phone->findChildren<QLineEdit *>();
    QVERIFY(edits.at(0)->isEnabled());
    // Typed keys add to what is there, so leftover text in either field would change the values
    // sent below.
    QTest::keyClicks(edits.at(0), "13900000009");
    QTest::keyClicks(edits.at(1), "8888");
    QTest::mouseClick(phone->findChild<QPushButton *>(QStringLiteral("greenButton_14")), Qt::LeftButton);
    QVERIFY(!phone->isVisible());

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWaits::reply);
    const QList<FakeHttpRequest> requests = m_server->requests(kLoginAccountPath);
    QCOMPARE(requests.size(), 2);
    // The second request uses the token and openid of the first exchange again and adds the number
    // and code just entered.
    const QVariantMap second = unsignedForm(requests.at(1));
    QCOMPARE(second.value("thirdlogintype").toString(), QStringLiteral("qq"));
    QCOMPARE(second.value("accesstoken").toString(), QStringLiteral("p-token"));
    QCOMPARE(second.value("openid").toString(), QStringLiteral("p-openid"));
    QCOMPARE(second.value("phonenumber").toString(), QStringLiteral("13900000009"));
    QCOMPARE(second.value("smscode").toString(), QStringLiteral("8888"));
    QCOMPARE(UserManager::getInstance()->username, QStringLiteral("new"));
}

void TestThirdPartyLogin::failedLoginTransferResends()
{
    // The second address is a server of its own, so the resend shows where it went.
    FakeHttpServer other;
    other.setReply(kLoginAccountPath, FakeHttpReply::json({{"rc", 0}, {"data", QVariantMap{{"username", "bob"}}}}));
    // The current address comes first and the other server second, so a switch of host has exactly
    // one place to go.
    gHostList = QStringList{gHostAddress, other.baseUrl().toString()};
    m_server->setReply(exchangePath(0, "c"), FakeHttpReply::json(exchangeAnswer("p-token", "p-openid")));
    // The queued reply is used before the fixed one below, so the first request succeeds and only
    // the registration is dropped.
    m_server->queueReply(kLoginAccountPath, FakeHttpReply::json({{"rc", 0}, {"newaccount", "1"}}));
    // Qt tries a dropped request again itself before it reports the failure.
    m_server->setReply(kLoginAccountPath, FakeHttpReply::dropped());
    QSignalSpy finished(m_dialog, &ThirdPartyLoginDialog::sigLoginFinished);
    QSignalSpy errors(m_dialog, &ThirdPartyLoginDialog::sigLoginError);
    m_dialog->setLoginMode(0, 0);
    m_dialog->show();
    page()->reach(m_server->url("/3rd-login-wx.html?code=c"));
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog->phoneDialog()->isVisible(), TestWaits::reply);

    // The registration fails in transfer and is sent again, without number and code, to the other host.
    emit m_dialog->phoneDialog()->sigRegisterByPhoneNumberAndSmsCode("13900000009", "8888");
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWaits::reply);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(gHostAddress, other.baseUrl().toString());
    // The last request is taken instead of an expected count, because Qt's own repeats make the
    // number of requests to this server uncertain.
    QCOMPARE(m_server->requests(kLoginAccountPath).last().form.value("phonenumber").toString(),
             QStringLiteral("13900000009"));
    QCOMPARE(other.requestCount(kLoginAccountPath), 1);
    const QVariantMap resent = unsignedForm(other.lastRequest(kLoginAccountPath));
    // Number and code are gone from the resent request, but the provider's token and openid must
    // survive.
    QCOMPARE(resent.value("phonenumber").toString(), QString());
    QCOMPARE(resent.value("smscode").toString(), QString());
    QCOMPARE(resent.value("accesstoken").toString(), QStringLiteral("p-token"));
    QCOMPARE(resent.value("openid").toString(), QStringLiteral("p-openid"));
}

void TestThirdPartyLogin::resendsAreBounded()
{
    m_server->setReply(exchangePath(0, "c"), FakeHttpReply::json(exchangeAnswer("p-token", "p-openid")));
    // An empty body is treated as a failed transfer and sent again, unlike text that is not JSON,
    // which loginReply shows is reported after one request.
    m_server->setReply(kLoginAccountPath, FakeHttpReply::empty());
    // One address: every resend comes back to the same server.
    gHostList = QStringList{gHostAddress};
    QSignalSpy errors(m_dialog, &ThirdPartyLoginDialog::sigLoginError);
    m_dialog->setLoginMode(0, 0);
    m_dialog->show();
    page()->reach(m_server->url("/3rd-login-wx.html?code=c"));
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, TestWaits::reply);
    QCOMPARE(errors.at(0).at(0).toInt(), -200);
    QCOMPARE(errors.at(0).at(1).toString(), QStringLiteral("Network error"));
    // The first request plus the resends: a limit of 3 would make 4 requests. The starter is
    // called for each of them, so its count is the same.
    QCOMPARE(m_server->requestCount(kLoginAccountPath), 1 + ThirdPartyLoginDialog::kMaxResends);
    QCOMPARE(m_hostSwitchTimers, 1 + ThirdPartyLoginDialog::kMaxResends);
    // Leaves time for a further resend to end in a second error; after the first report the run
    // must be over.
    QTest::qWait(200);
    QCOMPARE(errors.count(), 1);
}

void TestThirdPartyLogin::lateFailureOfAnEarlierRun()
{
    m_server->setReply(exchangePath(0, "c"), FakeHttpReply::json(exchangeAnswer("p-token", "p-openid")));
    m_server->setReply(kLoginAccountPath, FakeHttpReply::stalled());
    QSignalSpy errors(m_dialog, &ThirdPartyLoginDialog::sigLoginError);
    m_dialog->setLoginMode(0, 0);
    m_dialog->show();
    page()->reach(m_server->url("/3rd-login-wx.html?code=c"));
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, kLoginAccountPath));

    // Begins a new run while the login request of the first is still open, and with the other
    // type. The failure of the old request must still be reported, once.
    m_dialog->setLoginMode(0, 1);
    // The server stops: the stalled request ends without an answer.
    m_server.reset();
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, TestWaits::reply);
    QCOMPARE(errors.at(0).at(0).toInt(), -200);
}

void TestThirdPartyLogin::bindAsksForCodeAndSends()
{
    m_server->setReply(exchangePath(1, "c"), FakeHttpReply::json(exchangeAnswer("p-token", "p-openid")));
    m_server->setReply(kLoginAccountPath, FakeHttpReply::json({{"rc", 0}}));
    QSignalSpy bound(m_dialog, &ThirdPartyLoginDialog::sigBindFinished);
    // The first argument selects binding instead of login, the second the provider.
    m_dialog->setLoginMode(1, 1);
    m_dialog->show();
    page()->reach(m_server->url("/3rd-login-qq.html?code=c"));

    SetPhoneNumberDialog *phone = m_dialog->phoneDialog();
    QTRY_VERIFY_WITH_TIMEOUT(phone->isVisible(), TestWaits::reply);
    // A binding asks for the code before it contacts the account service, whereas a login asks
    // only after the service has reported a new account.
    QCOMPARE(m_server->requestCount(kLoginAccountPath), 0);
    QCOMPARE(phone->mode(), 1);
    QLineEdit *number = phone->findChildren<QLineEdit *>().at(0);
    // The number comes from UserManager and is locked, so the account can only be bound with its
    // own number; the user enters just the code.
    QCOMPARE(number->text(), QStringLiteral("13800000001"));
    QVERIFY(!number->isEnabled());
    QTest::keyClicks(phone->findChildren<QLineEdit *>().at(1), "4321");
    QTest::mouseClick(phone->findChild<QPushButton *>(QStringLiteral("greenButton_14")), Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(bound.count(), 1, TestWaits::reply);
    const FakeHttpRequest request = m_server->lastRequest(kLoginAccountPath);
    QVERIFY(isSigned(request));
    // The names differ from a login request. The provider's token goes into thirdaccesstoken,
    // while accesstoken carries the user's usertoken, here user-token, and not UserManager's
    // accesstoken, which init() sets to channel-token.
    QCOMPARE(unsignedForm(request),
             (QVariantMap{{"action", "bindthirdparty"},   {"thirdlogintype", "qq"}, {"thirdaccesstoken", "p-token"},
                          {"openid", "p-openid"},          {"channel", "7c8b0000"},  {"phonenumber", "13800000001"},
                          {"smscode", "4321"},             {"system", "windows"},    {"username", "alice"},
                          {"accesstoken", "user-token"}}));
    // Only login requests call the starter; a binding does not.
    QCOMPARE(m_hostSwitchTimers, 0);
}

void TestThirdPartyLogin::bindReply_data()
{
    QTest::addColumn<FakeHttpReply>("answer");
    // Read only in rows without a box text, so the 0 in the first row is a filler.
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("boxText");
    QTest::newRow("service error") << FakeHttpReply::json({{"rc", -28}}) << 0 << errorCodeText(-28);
    // A binding reports an answer that is not JSON as -200 with "Network error", where a login
    // gives -201 with "Parse error".
    QTest::newRow("not JSON") << FakeHttpReply::text("<html>") << -200 << "";
}

void TestThirdPartyLogin::bindReply()
{
    QFETCH(FakeHttpReply, answer);
    QFETCH(int, error);
    QFETCH(QString, boxText);
    m_server->setReply(kLoginAccountPath, answer);
    QSignalSpy bound(m_dialog, &ThirdPartyLoginDialog::sigBindFinished);
    QSignalSpy errors(m_dialog, &ThirdPartyLoginDialog::sigLoginError);
    m_dialog->setLoginMode(1, 0);
    // Stays null in rows that expect no box, and so also decides which branch below is checked.
    std::shared_ptr<BoxAnswer> box;
    if (!boxText.isEmpty())
        box = answerNextBox(QCoreApplication::translate("AccountDialogFrame", "Btn_OK"));
    // Called directly, which skips the page, the exchange and the phone number dialog. The
    // provider is named by its short text here, not by its number.
    m_dialog->requestThirdPartyBind("wx", "p-token", "p-openid", "13800000001", "4321");
    if (box) {
        QTRY_VERIFY_WITH_TIMEOUT(box->seen, TestWaits::reply);
        QCOMPARE(box->text, boxText);
        // Leaves time for an error signal to follow the box; a refusal by the service must be
        // reported by the box alone.
        QTest::qWait(50);
        QCOMPARE(errors.count(), 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, TestWaits::reply);
        QCOMPARE(errors.at(0).at(0).toInt(), error);
        QCOMPARE(errors.at(0).at(1).toString(), QStringLiteral("Network error"));
    }
    // Neither kind of failure may be announced as a finished binding.
    QCOMPARE(bound.count(), 0);
}

QTEST_MAIN(TestThirdPartyLogin)
#include "tst_thirdpartylogin.moc"
