/*
 * Checks the account requests without any dialog: which fields each parameter builder gathers, how
 * the posted form is signed and encoded, how a reply turns into an outcome, and how the code
 * button counts down. The builders return "key=value" texts, which fields() turns into a map for
 * comparison. The network tests post to a fake server that init() renews, together with the host
 * list, for each row. The session values come from the shared UserManager, filled once at the
 * start.
 */
#include "account/AccountReplyOutcome.h"
#include "account/AccountRequests.h"
#include "login/SmsCountdown.h"
#include "phone_model/UserManager.h"
#include "shell/ServiceResultCodes.h"

#include "AccountTestSupport.h"
#include "FakeHttpServer.h"
#include "TempAppFolder.h"
#include "TestWaits.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace AccountTest;

namespace {
// The texts as a map, to compare without caring for their order.
QVariantMap fields(const QStringList &texts)
{
    // Splits at the first equals sign, so a value may contain more of them: "a=b=c" gives key "a"
    // and value "b=c". A repeated key keeps just its last value, which is why requestFields()
    // compares the sizes as well.
    QVariantMap map;
    for (const QString &text : texts) {
        const int eq = text.indexOf(QLatin1Char('='));
        map.insert(text.left(eq), text.mid(eq + 1));
    }
    return map;
}

const QString kChannel = QStringLiteral("7c8b0000");
} // namespace

class TestAccountRequests : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void requestFields_data();
    void requestFields();
    void unbindAndLoginKeepTheirGatheringOrder();
    void postedFormIsSignedAndEncoded();
    void replyOutcome_data();
    void replyOutcome();
    void countdownSteps();

private:
    // The folder serves the whole run; the server is replaced by init() before each row.
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
};

void TestAccountRequests::initTestCase()
{
    QVERIFY(loadEnglish());
    m_folder = std::make_unique<TempAppFolder>();
    // Has to happen here and not in init(), because Qt Test calls a _data function before init(),
    // and requestFields_data() already builds the parameters from these values.
    UserManager *user = UserManager::getInstance();
    user->username = QStringLiteral("alice");
    user->usertoken = QStringLiteral("user-token");
    // Differs from the user token on purpose of the comparison: the expected session carries
    // "user-token", so a builder that took this value instead would fail.
    user->accesstoken = QStringLiteral("channel-token");
}

void TestAccountRequests::init()
{
    m_server = std::make_unique<FakeHttpServer>();
    // Also puts the host list back to its first address, so hostSwitches() counts from 0 in each
    // row.
    pointServiceAt(*m_server);
}

void TestAccountRequests::cleanupTestCase()
{
    m_server.reset();
    m_folder.reset();
}

void TestAccountRequests::requestFields_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QVariantMap>("expected");

    const QVariantMap session{{"username", "alice"}, {"accesstoken", "user-token"}, {"channel", kChannel},
                              {"system", "windows"}};
    // Adds the four session fields to a row's own fields. On a shared key the session value would
    // win, as it is inserted last.
    auto with = [&session](QVariantMap map) {
        for (auto it = session.cbegin(); it != session.cend(); ++it)
            map.insert(it.key(), it.value());
        return map;
    };

    // Code requests carry no user name or token, so these rows are compared without the session
    // fields. "check" is sent only when the second argument is true.
    QTest::newRow("sms code, own number") << smsCodeParams("13800000001", true)
                                          << QVariantMap{{"channel", kChannel}, {"check", "1"},
                                                         {"phonenumber", "13800000001"}, {"system", "windows"}};
    QTest::newRow("sms code, new number") << smsCodeParams("13800000002", false)
                                          << QVariantMap{{"channel", kChannel}, {"phonenumber", "13800000002"},
                                                         {"system", "windows"}};
    QTest::newRow("rebind, no provider removed")
        << rebindPhoneParams("1111", "13900000000", "2222", QString())
        << with({{"action", "rebindphone"}, {"oldcode", "1111"}, {"phonenumber", "13900000000"}, {"smscode", "2222"}});
    QTest::newRow("rebind, both removed")
        << rebindPhoneParams("1111", "13900000000", "2222", "all")
        << with({{"action", "rebindphone"}, {"oldcode", "1111"}, {"phonenumber", "13900000000"}, {"smscode", "2222"},
                 {"thirdlogintype", "all"}});
    QTest::newRow("destroy") << destroyAccountParams("3333")
                             << with({{"action", "destroyaccount"}, {"smscode", "3333"}});
    // The provider number is turned into a name: 1 gives "qq" and 0 gives "wx".
    QTest::newRow("unbind QQ") << unbindThirdPartyParams("4444", 1)
                               << with({{"action", "unbindthirdparty"}, {"smscode", "4444"}, {"thirdlogintype", "qq"}});
    QTest::newRow("unbind WeChat") << unbindThirdPartyParams("4444", 0)
                                   << with({{"action", "unbindthirdparty"}, {"smscode", "4444"},
                                            {"thirdlogintype", "wx"}});
    // Empty values are still sent for the phone number, the code and "bd_vid", while an empty last
    // token leaves out "lasttoken" altogether. There is no user name, and "accesstoken" holds the
    // provider's token.
    QTest::newRow("provider login, nothing saved")
        << thirdPartyLoginParams("wx", "p-token", "p-openid", QString(), QString(), QString(), QString())
        << QVariantMap{{"action", "thirdpartylogin"}, {"thirdlogintype", "wx"}, {"accesstoken", "p-token"},
                       {"openid", "p-openid"}, {"channel", kChannel}, {"phonenumber", ""}, {"smscode", ""},
                       {"system", "windows"}, {"bd_vid", ""}};
    QTest::newRow("provider login, saved token, new account")
        << thirdPartyLoginParams("qq", "p-token", "p-openid", "13800000003", "5555", "vid-1", "last")
        << QVariantMap{{"action", "thirdpartylogin"}, {"thirdlogintype", "qq"}, {"accesstoken", "p-token"},
                       {"openid", "p-openid"}, {"channel", kChannel}, {"phonenumber", "13800000003"},
                       {"smscode", "5555"}, {"system", "windows"}, {"bd_vid", "vid-1"}, {"lasttoken", "last"}};
    // Here "accesstoken" is the user's own token from the session, so the provider's token travels
    // as "thirdaccesstoken".
    QTest::newRow("provider bind")
        << bindThirdPartyParams("qq", "p-token", "p-openid", "13800000004", "6666")
        << with({{"action", "bindthirdparty"}, {"thirdlogintype", "qq"}, {"thirdaccesstoken", "p-token"},
                 {"openid", "p-openid"}, {"phonenumber", "13800000004"}, {"smscode", "6666"}});
}

void TestAccountRequests::requestFields()
{
    QFETCH(QStringList, params);
    QFETCH(QVariantMap, expected);
    QCOMPARE(fields(params), expected);
    // A key twice would leave the service to pick one.
    QCOMPARE(params.size(), expected.size());
}

// The maps in requestFields() lose the order of the texts, so the lists are checked directly here:
// the action comes first in an unbind, and the optional last token closes a login.
void TestAccountRequests::unbindAndLoginKeepTheirGatheringOrder()
{
    const QStringList unbind = unbindThirdPartyParams("1", 1);
    QCOMPARE(unbind.first(), QStringLiteral("action=unbindthirdparty"));
    QCOMPARE(unbind.last(), QStringLiteral("thirdlogintype=qq"));
    const QStringList login = thirdPartyLoginParams("wx", "t", "o", "", "", "", "saved");
    QCOMPARE(login.last(), QStringLiteral("lasttoken=saved"));
}

void TestAccountRequests::postedFormIsSignedAndEncoded()
{
    m_server->setReply("/v3/account.php", FakeHttpReply::json({{"rc", 0}}));
    QNetworkAccessManager manager;
    // Each special character would damage a form that is not encoded: "&" would start a new field,
    // "=" could be taken for a separator and "+" would be read as a space. The value must arrive
    // exactly as it was passed in.
    QNetworkReply *reply = postSignedForm(&manager, "/account.php", destroyAccountParams("a&b=c d+é"));
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, "/v3/account.php"));
    const FakeHttpRequest request = m_server->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    // The signature is recomputed from the decoded fields, so it has to be made over the plain
    // texts and not over their encoded form.
    QVERIFY(isSigned(request));
    QCOMPARE(unsignedForm(request).value("smscode").toString(), QString::fromUtf8("a&b=c d+é"));
    QCOMPARE(reply->request().transferTimeout(), kAccountRequestTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), TestWaits::reply);
    reply->deleteLater();
}

void TestAccountRequests::replyOutcome_data()
{
    QTest::addColumn<FakeHttpReply>("answer");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("switches");

    // The message reads "Network error" even on success, so callers must look at isSuccess() and
    // not at the text.
    QTest::newRow("rc 0") << FakeHttpReply::json({{"rc", 0}}) << true << "Network error" << 0;
    QTest::newRow("rc -6") << FakeHttpReply::json({{"rc", -6}}) << false << errorCodeText(-6) << 0;
    QTest::newRow("not JSON") << FakeHttpReply::text("<html>") << false << "Parse error" << 0;
    QTest::newRow("JSON array") << FakeHttpReply::rawJson("[0]") << false << "Parse error" << 0;
    // A reply without a result code never counts as done.
    QTest::newRow("no rc") << FakeHttpReply::json({{"data", 1}}) << false << errorCodeText(WebApiReply::kMissingRc)
                           << 0;
    // From here on the replies also move the service to another address: an empty body or a server
    // error by one, a dropped connection by two. The rows above, answered with a body and no
    // server error, leave it alone.
    QTest::newRow("empty body") << FakeHttpReply::empty() << false << "Parse error" << 1;
    QTest::newRow("server error with rc 0") << FakeHttpReply::json({{"rc", 0}}, 500) << false << "Network error" << 1;
    // A result code in the body of a server error still picks the message, but rc 0 with status
    // 500 does not count as success.
    QTest::newRow("server error with rc -4") << FakeHttpReply::json({{"rc", -4}}, 502) << false << errorCodeText(-4)
                                             << 1;
    QTest::newRow("dropped") << FakeHttpReply::dropped() << false << "Parse error" << 2;
}

void TestAccountRequests::replyOutcome()
{
    QFETCH(FakeHttpReply, answer);
    QFETCH(bool, success);
    QFETCH(QString, message);
    QFETCH(int, switches);

    m_server->setReply("/v3/account.php", answer);
    QNetworkAccessManager manager;
    QNetworkReply *reply = postSignedForm(&manager, "/account.php", destroyAccountParams("1"));
    // The outcome is read only once the reply has finished, since the body and the error state are
    // not complete before that.
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), TestWaits::reply);
    const AccountReplyOutcome result = readAccountReply(reply, true);
    QCOMPARE(result.isSuccess(), success);
    QCOMPARE(result.message, message);
    QCOMPARE(hostSwitches(), switches);
}

// Nothing here runs the event loop, so no timer can fire and the count moves only through the
// calls made by the test.
void TestAccountRequests::countdownSteps()
{
    QPushButton button;
    SmsCountdown countdown(&button, nullptr);
    const QString idle = QCoreApplication::translate("SmsCountdown", "Btn_GetVerificationCode");
    const QString waiting = QCoreApplication::translate("SmsCountdown", "Btn_ResendSmsAfter");
    // Without the marker arg() would insert no number, and the comparisons below could not tell
    // one count from another.
    QVERIFY(waiting.contains("%1"));
    QCOMPARE(button.text(), idle);

    // Without the immediate step the button keeps its text until the first tick.
    countdown.start();
    QVERIFY(!button.isEnabled());
    QCOMPARE(button.text(), idle);
    countdown.tick();
    QCOMPARE(button.text(), waiting.arg(59));
    // The first tick showed 59, and 59 more bring it to 0. The button is still disabled at 0; it
    // takes one further tick to free it.
    for (int i = 0; i < 59; ++i)
        countdown.tick();
    QCOMPARE(button.text(), waiting.arg(0));
    QVERIFY(!button.isEnabled());
    countdown.tick();
    QVERIFY(button.isEnabled());
    QCOMPARE(button.text(), idle);
    QVERIFY(!countdown.isRunning());

    // A finished countdown can be started again and begins from the top: the built-in first tick
    // shows 59 at once.
    countdown.startWithFirstTick();
    QCOMPARE(button.text(), waiting.arg(59));
    QVERIFY(!button.isEnabled());
}

// The class with Q_OBJECT is defined in this .cpp file, so its generated moc code has to be
// included after it.
QTEST_MAIN(TestAccountRequests)
#include "tst_accountrequests.moc"
