/*
 * Pins down the values that account requests and replies are made of: the password hash, masked
 * numbers and names, the parameters of each kind of login, the reading of reply bodies and the
 * resolving of service links. Nearly all checks call a function directly and compare its result
 * with a fixed answer; one also runs a signed body through the simulator's own parser and
 * signature check. Qt Test pairs a slot with the one of the same name ending in _data and runs it
 * once per table row. Settings and the host address are shared by the whole process, so tests that
 * depend on them work in a fresh folder or set the value themselves.
 */
#include "login/AccountConventions.h"
#include "login/AccountReplyResult.h"
#include "login/LoginRequest.h"
#include "login/PasswordModifyClient.h"
#include "login/ServiceLinks.h"
#include "login/SignInLog.h"

#include "LoginTestFixture.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "shell/ServiceResultCodes.h"

#include <QtTest>

// Request keys, the password hash and how replies are read. Hashes are known
// answers worked out apart from this code (MD5 of the text and "30617284").
class TestAccountRequests : public QObject
{
    Q_OBJECT
private slots:
    void passwordHash_data();
    void passwordHash();
    void saltComesFromSettings();
    void maskedNumber_data();
    void maskedNumber();
    void loggedAccountName_data();
    void loggedAccountName();
    void requestKeys_data();
    void requestKeys();
    void signedBodyEncodesValuesAndPassesTheServiceCheck();
    void replyReading_data();
    void replyReading();
    void serviceLinks_data();
    void serviceLinks();
};

void TestAccountRequests::passwordHash_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("hash");
    QTest::newRow("demo password") << "demo-pass-1" << "d32bd2bc303ed43c00353d8ce7f0458b";
    // Two leading spaces and one trailing space go into the hash, so trimming the typed text
    // anywhere before hashing would fail this row.
    QTest::newRow("spaces are part of the password") << "  secret " << "19f62ba31fcf409fec78030c6cdf53df";
}

void TestAccountRequests::passwordHash()
{
    QFETCH(QString, typed);
    QFETCH(QString, hash);
    // The hash depends on the salt in the settings; a fresh folder makes sure the default one is
    // used for both rows.
    TempAppFolder folder;
    QCOMPARE(hashAccountPassword(typed), hash);
}

void TestAccountRequests::saltComesFromSettings()
{
    TempAppFolder folder;
    // Nothing has been written to the fresh settings yet, so this is the built-in default.
    QCOMPARE(accountPasswordSalt(), QStringLiteral("30617284"));
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Security::password_salt, "12345678");
    // The default salt was already read above, so this hash only matches if the salt is looked up
    // again after a change and not kept from the first use.
    QCOMPARE(hashAccountPassword("secret"), QStringLiteral("7e8c02b4d61c0ee3c21fab20277bcc36"));
    // An emptied setting falls back to the default instead of hashing without salt.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Security::password_salt, "");
    QCOMPARE(hashAccountPassword("secret"), QStringLiteral("95a2f4844b410d77ea8513eab6c3bb4f"));
}

void TestAccountRequests::maskedNumber_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("masked");
    // The first three and last four digits stay and the four between become asterisks: 138, 1234,
    // 5678 gives 138****5678.
    QTest::newRow("11 digits") << "13812345678" << "138****5678";
    // An empty number stays empty, whereas shownAccount below turns an empty name into three
    // asterisks.
    QTest::newRow("empty") << "" << "";
}

void TestAccountRequests::maskedNumber()
{
    QFETCH(QString, phone);
    QFETCH(QString, masked);
    QCOMPARE(maskPhoneNumber(phone), masked);
}

void TestAccountRequests::loggedAccountName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("phone number") << "13812345678" << "138****5678";
    // Only the 11-digit row gets the phone form with four asterisks. The other rows put three
    // asterisks in the middle however long the name is, so its length does not show. The
    // characters kept at each end fit a third of the length, at most three: 6 gives 2, 4 gives 1,
    // 19 gives 3 and 2 gives none.
    QTest::newRow("short digits are a name") << "123456" << "12***56";
    // The mobile number's form would show all seven.
    QTest::newRow("seven digits") << "1234567" << "12***67";
    QTest::newRow("ten digits") << "1234567890" << "123***890";
    QTest::newRow("name") << "demo" << "d***o";
    QTest::newRow("long name keeps three at each end") << "someone@example.com" << "som***com";
    QTest::newRow("too short to show any") << "ab" << "***";
    QTest::newRow("empty") << "" << "***";
}

void TestAccountRequests::loggedAccountName()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(SignInLog::shownAccount(name), shown);
}

void TestAccountRequests::requestKeys_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("expected");
    // The channel and system keys belong to every request in this table, with or without an
    // action.
    const QString c = QStringLiteral("channel=7c8b0000");
    const QString s = QStringLiteral("system=windows");

    // The two empty arguments are treated differently: an empty vid still yields "bd_vid=", while
    // an empty token leaves out lasttoken altogether.
    QTest::newRow("password login, empty vid still sent, no token")
        << LoginRequest{LoginRequest::ByPhone, "13800000000", "h1"}.params("", "")
        << QStringList{"action=login", c, "phonenumber=13800000000", "password=h1", s, "bd_vid="};
    QTest::newRow("SMS login with vid and last token")
        << LoginRequest{LoginRequest::BySmsCode, "13800000000", "2468"}.params("v9", "tok")
        << QStringList{"action=smslogin", c, "phonenumber=13800000000", "smscode=2468", s, "bd_vid=v9",
                       "lasttoken=tok"};
    QTest::newRow("user-name login")
        << LoginRequest{LoginRequest::ByUserName, "demo", "h2"}.params("", "")
        << QStringList{"action=login", c, "username=demo", "password=h2", s, "bd_vid="};
    // A vid is passed in on purpose here, to show that the child form drops it while still sending
    // the token.
    QTest::newRow("child login never sends bd_vid nor phonenumber")
        << LoginRequest{LoginRequest::Child, "helper", "h3"}.params("v9", "ct")
        << QStringList{"action=ramlogin", c, "ramname=helper", "password=h3", s, "lasttoken=ct"};
    // The two SMS code requests carry no action key; the flag only decides whether check=1 is
    // added.
    QTest::newRow("SMS code for a new number")
        << smsCodeRequestParams("13800000000", false) << QStringList{c, "phonenumber=13800000000", s};
    QTest::newRow("SMS code for an account's number")
        << smsCodeRequestParams("13800000000", true) << QStringList{c, "phonenumber=13800000000", s, "check=1"};
    QTest::newRow("password reset")
        << PasswordModifyClient::params("13800000000", "h4", "2468", false)
        << QStringList{"action=forgotpassword", c, "password=h4", "phonenumber=13800000000", "smscode=2468", s};
    // The last argument adds resettoken=0 and changes nothing else compared with the reset above.
    QTest::newRow("first password")
        << PasswordModifyClient::params("13800000000", "h4", "2468", true)
        << QStringList{"action=forgotpassword", c, "password=h4", "phonenumber=13800000000", "smscode=2468", s,
                       "resettoken=0"};
}

void TestAccountRequests::requestKeys()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, expected);
    // Sorting both lists makes the order of the keys irrelevant, but a missing, extra or doubled
    // key still fails the row.
    keys.sort();
    expected.sort();
    QCOMPARE(keys, expected);
}

void TestAccountRequests::signedBodyEncodesValuesAndPassesTheServiceCheck()
{
    SimulatedLoginService service;
    QVERIFY(service.isReady());
    // A child name may hold anything; it must neither break the form nor the signature.
    const QStringList keys = LoginRequest{LoginRequest::Child, "a b&c=d+é", "h"}.params("", "");
    // The parameters go in as plain key=value text; escaping is left to the signing step, so
    // callers must not encode values themselves.
    const QByteArray body = signRequestParams(keys);
    // The space becomes %20, & becomes %26, = becomes %3D, + becomes %2B and é its two UTF-8
    // bytes. A bare & would cut the name off and begin another field. The closing & shows that
    // more fields follow.
    QVERIFY2(body.contains("ramname=a%20b%26c%3Dd%2B%C3%A9&"), body.constData());

    SimulatorRequest request;
    request.path = QStringLiteral("/v3/account.php");
    // Reading the body back with the simulator's parser proves the round trip: the name must come
    // out exactly as it went in.
    request.form = SimulatorRouter::parseForm(body);
    QCOMPARE(request.value("ramname"), QString::fromUtf8("a b&c=d+é"));
    // This router has no actions registered, because only its signature check is used. It must
    // hold the same secret that signRequestParams signs with.
    SimulatorRouter router(&service.data(), requestSignSecret());
    QVERIFY(router.checkSignature(request));
}

void TestAccountRequests::replyReading_data()
{
    QTest::addColumn<bool>("transferFailed");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    // The body alone would read as a success, so this row shows that a failed transfer is decided
    // before the body is looked at.
    QTest::newRow("failed transfer") << true << QByteArray(R"({"rc":0})") << int(AccountReplyResult::TransferFailed)
                                     << -200 << "Network error";
    // A transfer that worked but brought nothing is reported just like a failed one, with code
    // -200, and not as a parse error.
    QTest::newRow("empty body") << false << QByteArray() << int(AccountReplyResult::TransferFailed) << -200
                                << "Network error";
    QTest::newRow("not JSON") << false << QByteArray("<html>busy</html>") << int(AccountReplyResult::ParseError)
                              << -201 << "Parse error";
    // The array is valid JSON, yet a reply has to be an object, so it ends as a parse error too.
    QTest::newRow("JSON but no object") << false << QByteArray("[0]") << int(AccountReplyResult::ParseError) << -201
                                        << "Parse error";
    QTest::newRow("success") << false << QByteArray(R"({"rc":0,"data":{}})") << int(AccountReplyResult::Success) << 0
                             << "";
    // A refusal keeps the service's own code and takes its text from errorCodeText.
    QTest::newRow("service code") << false << QByteArray(R"({"rc":-6})") << int(AccountReplyResult::Refused) << -6
                                  << errorCodeText(-6);
    // Only an integer 0 is a success: a text "0" or a missing rc must not log anybody in.
    QTest::newRow("rc as text") << false << QByteArray(R"({"rc":"0"})") << int(AccountReplyResult::Refused) << 1
                                << errorCodeText(1);
    QTest::newRow("rc missing") << false << QByteArray(R"({"data":{}})") << int(AccountReplyResult::Refused) << 1
                                << errorCodeText(1);
}

void TestAccountRequests::replyReading()
{
    QFETCH(bool, transferFailed);
    QFETCH(QByteArray, body);
    QFETCH(int, outcome);
    QFETCH(int, code);
    QFETCH(QString, text);
    const AccountReplyResult result = AccountReplyResult::fromBody(transferFailed, body);
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(result.code, code);
    QCOMPARE(result.text, text);
}

void TestAccountRequests::serviceLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("url");
    // A bare path is appended to the host address, port included; a full web link, as in the next
    // row, is left as it is.
    QTest::newRow("path on the service's site") << "/help/kf.php" << "https://svc.example:8443/help/kf.php";
    QTest::newRow("web link elsewhere") << "http://other.example/p?a=1" << "http://other.example/p?a=1";
    // This row and the two after it expect an empty url, so such links lead nowhere.
    QTest::newRow("local file") << "file:///etc/passwd" << "";
    QTest::newRow("script") << "javascript:alert(1)" << "";
    QTest::newRow("other scheme") << "mailto:a@b.example" << "";
}

void TestAccountRequests::serviceLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, url);
    const QString previous = gHostAddress;
    // Paths are resolved against this global, so it is set to the host that the expected links
    // name.
    gHostAddress = QStringLiteral("https://svc.example:8443");
    QCOMPARE(serviceLinkUrl(link).toString(), url);
    gHostAddress = previous;
}

// No widgets are involved, so a core application is enough; it supplies the event loop without
// needing a display.
QTEST_GUILESS_MAIN(TestAccountRequests)
#include "tst_accountrequests.moc"
