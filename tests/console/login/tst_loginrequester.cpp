/*
 * Drives the login, SMS code and password change clients over local HTTP against two scripted
 * servers, and reads the outcome from their signals, the servers' request counts and the global
 * gHostAddress. Before each test both servers are put in gHostList with the first one current, so
 * one host switch shows as gHostAddress equal to gHostList.last(). The clients differ in what a
 * failed transfer does: a login goes out again on the other host, an SMS code request reports the
 * failure and moves the host once, and a password change leaves the host alone. Data-driven tests
 * take their rows from the function of the same name ending in _data.
 */
#include "login/LoginRequester.h"
#include "login/PasswordModifyClient.h"
#include "login/SmsCodeRequester.h"

#include "LoginTestFixture.h"

#include "shell/ServiceResultCodes.h"
#include "TestWaits.h"

#include <QtTest>

#include <memory>

// The login request engine against scripted hosts: re-sends after failed
// transfers move through the host list and stop after three; answers that
// arrived are never re-sent.
class TestLoginRequester : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void failedTransfersResendOnTheNextHostThenGiveUp();
    void resendIsTheSameRequest();
    void answersAreNeverResent_data();
    void answersAreNeverResent();
    void newAttemptCountsAgain();
    void loginTimeoutOnlyWhileNobodyIsLoggedIn();
    void smsCodeReplies_data();
    void smsCodeReplies();
    void smsCodeNumberChecks_data();
    void smsCodeNumberChecks();
    void passwordReplyNeverSwitchesHost();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_first;
    std::unique_ptr<FakeHttpServer> m_second;
};

namespace {
const QString kAccount = QStringLiteral("/v3/account.php");
const QString kSms = QStringLiteral("/v3/sendsms.php");
const QVariantMap kSuccess{{"rc", 0}, {"data", QVariantMap{{"username", "u"}, {"usertoken", "t"}}}};
} // namespace

void TestLoginRequester::initTestCase()
{
    // Queued signals and QSignalSpy look argument types up in Qt's meta-type registry, so the
    // result type is registered before any test runs.
    qRegisterMetaType<AccountReplyResult>();
}

// Runs before every test function and every data row, so request counts start at zero and the
// current host is the first one again, whatever the previous test did to these globals.
void TestLoginRequester::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_first = std::make_unique<FakeHttpServer>();
    m_second = std::make_unique<FakeHttpServer>();
    gHostList = QStringList{m_first->baseUrl().toString(), m_second->baseUrl().toString()};
    gHostAddress = gHostList.first();
    gHostApiVersion = QStringLiteral("/v3");
    SimulatedLoginService::logOut();
}

void TestLoginRequester::cleanup()
{
    // The servers go first and the temporary folder last, with the database manager deleted while
    // the folder still exists.
    m_first.reset();
    m_second.reset();
    delete ConfigDBManager::m_pDbManager;
    m_folder.reset();
}

void TestLoginRequester::failedTransfersResendOnTheNextHostThenGiveUp()
{
    // 1 try + 3 re-sends, alternating between the two hosts, then -200.
    m_first->setReply(kAccount, FakeHttpReply::empty());
    // The two hosts fail in different ways, one with an empty body and one with status 500. Both
    // have to count as a failed transfer for the totals below to come out.
    m_second->setReply(kAccount, FakeHttpReply::empty(500));
    LoginRequester requester(nullptr);
    // Ten minutes, far beyond the test's own waits, so the login timeout cannot step in and move
    // the host as well.
    requester.setLoginTimeout(600000);
    QSignalSpy errors(&requester, &LoginRequester::sigLoginError);
    QSignalSpy arrived(&requester, &LoginRequester::sigReplyArrived);
    requester.send({LoginRequest::ByPhone, "13800000000", "h"});
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, TestWaits::reply);
    QCOMPARE(errors.at(0).at(0).toInt(), -200);
    QCOMPARE(errors.at(0).at(1).toString(), QStringLiteral("Network error"));
    // The order is first, second, first, second: one try and three re-sends make four requests,
    // two at each server.
    QCOMPARE(m_first->requestCount(kAccount), 2);
    QCOMPARE(m_second->requestCount(kAccount), 2);
    // Failed transfers are announced by this signal too, so it fires four times while
    // sigLoginError fires once, at the end.
    QCOMPARE(arrived.count(), 4);
    // Four failures moved the host four times: back at the first.
    QCOMPARE(gHostAddress, gHostList.first());
    // Gives a fifth request time to show up before the total is checked again.
    QTest::qWait(100);
    QCOMPARE(m_first->requestCount() + m_second->requestCount(), 4);
}

void TestLoginRequester::resendIsTheSameRequest()
{
    // The first host cuts the connection and the second answers, so the password login succeeds
    // only through a re-send, and gHostAddress is left on the second host.
    m_first->setReply(kAccount, FakeHttpReply::dropped());
    m_second->setReply(kAccount, FakeHttpReply::json(kSuccess));
    LoginRequester requester(nullptr);
    requester.setLoginTimeout(600000);
    QSignalSpy succeeded(&requester, &LoginRequester::sigLoginSucceeded);
    // A password request kept earlier must not come back in place of this one.
    requester.send({LoginRequest::ByPhone, "13800000000", "old-hash"});
    QTRY_COMPARE_WITH_TIMEOUT(succeeded.count(), 1, TestWaits::reply);
    requester.send({LoginRequest::BySmsCode, "13900000000", "2468"});
    QTRY_COMPARE_WITH_TIMEOUT(succeeded.count(), 2, TestWaits::reply);
    const QList<FakeHttpRequest> second = m_second->requests(kAccount);
    // One of the two is the password login after its re-send, the other the SMS code login.
    QCOMPARE(second.size(), 2);
    QCOMPARE(second.last().form.value("action").toString(), QStringLiteral("smslogin"));
    QCOMPARE(second.last().form.value("phonenumber").toString(), QStringLiteral("13900000000"));
    QCOMPARE(second.last().form.value("smscode").toString(), QStringLiteral("2468"));
    // The form must be built from the new request alone: a left-over password field would mean
    // that parts of the earlier login were mixed in.
    QVERIFY(!second.last().form.contains("password"));
    QCOMPARE(gHostAddress, gHostList.last());
}

// In both rows a body did arrive, so neither counts as a transfer failure. A body that cannot be
// parsed gives -201, while a parsed one gives its own rc, here -4, with the text belonging to that
// code.
void TestLoginRequester::answersAreNeverResent_data()
{
    QTest::addColumn<FakeHttpReply>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("not JSON") << FakeHttpReply::text("<html>gateway</html>", "text/html") << -201 << "Parse error";
    QTest::newRow("wrong password") << FakeHttpReply::json({{"rc", -4}}) << -4 << errorCodeText(-4);
}

void TestLoginRequester::answersAreNeverResent()
{
    QFETCH(FakeHttpReply, reply);
    QFETCH(int, code);
    QFETCH(QString, text);
    m_first->setReply(kAccount, reply);
    LoginRequester requester(nullptr);
    requester.setLoginTimeout(600000);
    QSignalSpy errors(&requester, &LoginRequester::sigLoginError);
    requester.send({LoginRequest::Child, "helper", "h"});
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, TestWaits::reply);
    QCOMPARE(errors.at(0).at(0).toInt(), code);
    QCOMPARE(errors.at(0).at(1).toString(), text);
    // The error signal alone does not show that nothing follows it. After this pause the first
    // server must still have one request, the second none, and the host must not have moved.
    QTest::qWait(100);
    QCOMPARE(m_first->requestCount(), 1);
    QCOMPARE(m_second->requestCount(), 0);
    QCOMPARE(gHostAddress, gHostList.first());
}

void TestLoginRequester::newAttemptCountsAgain()
{
    m_first->setReply(kAccount, FakeHttpReply::empty());
    m_second->setReply(kAccount, FakeHttpReply::empty());
    LoginRequester requester(nullptr);
    requester.setLoginTimeout(600000);
    QSignalSpy errors(&requester, &LoginRequester::sigLoginError);
    requester.send({LoginRequest::ByPhone, "13800000000", "h"});
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, TestWaits::reply);
    requester.send({LoginRequest::ByPhone, "13800000000", "h"});
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 2, TestWaits::reply);
    // Each attempt makes one try and three re-sends, so two attempts make 8 requests. If the
    // re-send count carried over from the first attempt, the second would stop after its first try
    // and the total would be 5.
    QCOMPARE(m_first->requestCount() + m_second->requestCount(), 8);
}

void TestLoginRequester::loginTimeoutOnlyWhileNobodyIsLoggedIn()
{
    // Both servers accept the request and hold back the answer, so the login timeout is the only
    // thing that can end the wait, on whichever host is current.
    m_first->setReply(kAccount, FakeHttpReply::stalled());
    m_second->setReply(kAccount, FakeHttpReply::stalled());
    auto requester = std::make_unique<LoginRequester>(nullptr);
    requester->setLoginTimeout(50);
    QSignalSpy timedOut(requester.get(), &LoginRequester::sigLoginTimedOut);
    requester->send({LoginRequest::ByPhone, "13800000000", "h"});
    QTRY_COMPARE_WITH_TIMEOUT(timedOut.count(), 1, TestWaits::reply);
    // The timeout moves the host once, from the first to the second.
    QCOMPARE(gHostAddress, gHostList.last());

    // With a user name set somebody counts as logged in. The second request stalls for ten times
    // the 50 ms timeout, yet there is no further signal and no further host switch.
    UserManager::getInstance()->username = QStringLiteral("someone");
    requester->send({LoginRequest::ByPhone, "13800000000", "h"});
    QTest::qWait(500);
    QCOMPARE(timedOut.count(), 1);
    QCOMPARE(gHostAddress, gHostList.last());
    // The stalled requests end with the requester, before the servers go.
    requester.reset();
    m_first->releaseStalled();
    m_second->releaseStalled();
}

void TestLoginRequester::smsCodeReplies_data()
{
    QTest::addColumn<FakeHttpReply>("reply");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("hostMoved");
    // The message column is left empty here because it is compared only in rows where sending
    // fails.
    QTest::newRow("sent") << FakeHttpReply::json({{"rc", 0}}) << true << "" << false;
    QTest::newRow("refused") << FakeHttpReply::json({{"rc", -6}}) << false << errorCodeText(-6) << false;
    QTest::newRow("not JSON") << FakeHttpReply::text("oops") << false << "Parse error" << false;
    // A failed transfer moves the host once, not once per symptom.
    QTest::newRow("server error") << FakeHttpReply::empty(502) << false << "Network error" << true;
    QTest::newRow("empty") << FakeHttpReply::empty() << false << "Network error" << true;
}

void TestLoginRequester::smsCodeReplies()
{
    QFETCH(FakeHttpReply, reply);
    QFETCH(bool, sent);
    QFETCH(QString, message);
    QFETCH(bool, hostMoved);
    m_first->setReply(kSms, reply);
    SmsCodeRequester requester(true, false, nullptr);
    QSignalSpy ok(&requester, &SmsCodeRequester::sigCodeSent);
    QSignalSpy failed(&requester, &SmsCodeRequester::sigCodeFailed);
    QVERIFY(requester.request("13800000000"));
    // Waits for whichever of the two signals comes; the next check then tells which one it was.
    QTRY_COMPARE_WITH_TIMEOUT(ok.count() + failed.count(), 1, TestWaits::reply);
    QCOMPARE(ok.count(), sent ? 1 : 0);
    if (!sent)
        QCOMPARE(failed.at(0).at(0).toString(), message);
    // With two hosts a second move would lead back to the first, so the last entry here also
    // proves that the host did not move twice.
    QCOMPARE(gHostAddress, hostMoved ? gHostList.last() : gHostList.first());
    QCOMPARE(m_first->lastRequest(kSms).form.value("check").toString(), QStringLiteral("1"));
    QVERIFY(!m_first->lastRequest(kSms).form.contains("action"));
}

// A good number has 11 characters, all digits, and starts with 1. Each bad row stays close to
// that: 1380000000 is one digit short, +1380000000 has the length but a plus sign, and 23800000000
// only starts wrongly. An empty number has a result of its own.
void TestLoginRequester::smsCodeNumberChecks_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("check");
    QTest::newRow("empty") << "" << int(SmsCodeRequester::NumberEmpty);
    QTest::newRow("10 digits") << "1380000000" << int(SmsCodeRequester::NumberInvalid);
    QTest::newRow("11 characters with +") << "+1380000000" << int(SmsCodeRequester::NumberInvalid);
    QTest::newRow("not starting with 1") << "23800000000" << int(SmsCodeRequester::NumberInvalid);
    QTest::newRow("good") << "13800000000" << int(SmsCodeRequester::NumberOk);
}

void TestLoginRequester::smsCodeNumberChecks()
{
    QFETCH(QString, number);
    QFETCH(int, check);
    QCOMPARE(int(SmsCodeRequester::checkNumber(number)), check);
    SmsCodeRequester requester(false, false, nullptr);
    // request() returns whether the number passed the check; for a refused number it must return
    // false and send nothing.
    QCOMPARE(requester.request(number), check == SmsCodeRequester::NumberOk);
    if (check != SmsCodeRequester::NumberOk) {
        // A request sent by mistake would arrive a little later, so the zero is checked after a
        // pause.
        QTest::qWait(50);
        QCOMPARE(m_first->requestCount(), 0);
    }
    QTRY_COMPARE(m_first->requestCount(), check == SmsCodeRequester::NumberOk ? 1 : 0);
}

void TestLoginRequester::passwordReplyNeverSwitchesHost()
{
    // The queued replies are used up one per request. An unexpected re-send after the empty reply
    // would take the next one, and the codes would no longer match the expected list.
    m_first->queueReply(kAccount, FakeHttpReply::empty());
    m_first->queueReply(kAccount, FakeHttpReply::text("x"));
    m_first->queueReply(kAccount, FakeHttpReply::json({{"rc", -8}}));
    m_first->queueReply(kAccount, FakeHttpReply::json({{"rc", 0}}));
    PasswordModifyClient client(nullptr);
    QSignalSpy finished(&client, &PasswordModifyClient::sigFinished);
    const QList<QPair<int, QString>> expected{
        {-200, "Network error"}, {-201, "Parse error"}, {-8, errorCodeText(-8)}, {0, ""}};
    for (int i = 0; i < expected.size(); ++i) {
        // The same client serves all four rounds, so a failed round must leave it able to send
        // again.
        client.send("13800000000", "h", "2468", false);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), i + 1, TestWaits::reply);
        QCOMPARE(finished.at(i).at(0).toInt(), expected.at(i).first);
        QCOMPARE(finished.at(i).at(1).toString(), expected.at(i).second);
    }
    // Four sends and four requests: even the failed transfer of round one was not repeated.
    QCOMPARE(m_first->requestCount(kAccount), 4);
    QCOMPARE(gHostAddress, gHostList.first());
}

QTEST_GUILESS_MAIN(TestLoginRequester)
#include "tst_loginrequester.moc"
