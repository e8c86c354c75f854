/*
 * Runs PingManager against one local server and a second host entry that is never contacted,
 * calling onPingTimeout() by hand instead of waiting for the timer in nearly every test. Two
 * counters are followed: pendingCount, raised by every heartbeat due and brought back by its
 * reply, and failureCount, raised by failed transfers. Either one passing its limit moves
 * gHostAddress to the other host and restarts that count. A test that needs a reply handled before
 * it goes on uses beatAndWait(), since a beat that finds the worker busy is counted but not sent.
 */
#include "account/PingManager.h"
#include "config/DevodGlobals.h"
#include "phone_model/UserManager.h"
#include "shell/ServiceResultCodes.h"

#include "FakeHttpServer.h"
#include "TempAppFolder.h"
#include "TestWaits.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The heartbeat against a local web server: what it sends, how it counts
// unanswered and failed heartbeats, when it moves to the other host, and that
// a hung reply no longer stops the heartbeats for good.
class TestPingManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loggedOutSendsNothing();
    void sendsTheSessionAndReportsTheCode_data();
    void sendsTheSessionAndReportsTheCode();
    void repliesThatCountOrNot_data();
    void repliesThatCountOrNot();
    void sixthUnansweredSendSwitchesHost();
    void eleventhFailureSwitchesHostDespiteSuccesses();
    void hungReplyTimesOutAndHeartbeatsGoOn();
    void timerSendsAtTheInjectedInterval();

private:
    // One heartbeat, waiting until its reply has been handled.
    bool beatAndWait();

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<PingManager> m_ping;
    const QString m_path = QStringLiteral("/v3/account.php");
    // Tests only check that gHostAddress takes this value; no test needs an answer from it.
    const QString m_otherHost = QStringLiteral("http://127.0.0.1:1");
};

void TestPingManager::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_server = std::make_unique<FakeHttpServer>();
    QVERIFY(m_server->isListening());
    gHostList = QStringList{m_server->baseUrl().toString(), m_otherHost};
    gHostAddress = gHostList.first();
    gHostApiVersion = QStringLiteral("/v3");
    UserManager *user = UserManager::getInstance();
    user->username = QStringLiteral("demo");
    // The two tokens differ so that the request check can tell which one was sent.
    user->usertoken = QStringLiteral("user-token");
    user->accesstoken = QStringLiteral("channel-token");
    m_ping = std::make_unique<PingManager>();
}

void TestPingManager::cleanup()
{
    // The manager goes first, while the server it may still be talking to exists.
    m_ping.reset();
    m_server.reset();
    m_folder.reset();
    UserManager::getInstance()->clearCredentials();
}

// Returns false if the reply is not handled in time, so callers wrap it in QVERIFY.
// onPingTimeout() raises pendingCount at once, and the count coming back to its old value marks
// the reply as handled.
bool TestPingManager::beatAndWait()
{
    const int before = m_ping->pendingCount;
    m_ping->onPingTimeout();
    // The worker's thread ends just after its reply is handled; a heartbeat
    // before then would be skipped as busy.
    auto *worker = m_ping->findChild<QThread *>();
    return QTest::qWaitFor([&] { return m_ping->pendingCount == before && !worker->isRunning(); }, TestWaits::reply);
}

void TestPingManager::loggedOutSendsNothing()
{
    UserManager::getInstance()->username.clear();
    m_ping->onPingTimeout();
    QTest::qWait(100);
    QCOMPARE(m_server->requestCount(), 0);
    QCOMPARE(m_ping->pendingCount, 0);
    // A beat without a user counts neither as unanswered nor as failed, so being logged out can
    // never cause a host switch.
    QCOMPARE(m_ping->failureCount, 0);
}

void TestPingManager::sendsTheSessionAndReportsTheCode_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("code");
    QTest::newRow("rc 0") << QByteArray(R"({"rc":0})") << 0;
    QTest::newRow("logged in elsewhere") << QByteArray(R"({"rc":-37})") << -37;
    // A JSON reply without rc is reported as code 0, the same as success.
    QTest::newRow("no rc") << QByteArray(R"({"data":{}})") << 0;
}

void TestPingManager::sendsTheSessionAndReportsTheCode()
{
    QFETCH(QByteArray, body);
    QFETCH(int, code);
    m_server->setReply(m_path, FakeHttpReply::rawJson(body));
    QSignalSpy finished(m_ping.get(), &PingManager::onPingFinished);
    QVERIFY(beatAndWait());

    const FakeHttpRequest request = m_server->lastRequest(m_path);
    QCOMPARE(request.form.value("action").toString(), QStringLiteral("heartbeat"));
    QCOMPARE(request.form.value("username").toString(), QStringLiteral("demo"));
    // The user token travels under "accesstoken", not the record's access token.
    QCOMPARE(request.form.value("accesstoken").toString(), QStringLiteral("user-token"));
    QCOMPARE(request.form.value("system").toString(), QStringLiteral("windows"));
    QVERIFY(!request.form.value("sign").toString().isEmpty());

    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), code);
    QCOMPARE(finished.at(0).at(1).toString(), errorCodeText(code));
    QCOMPARE(m_ping->failureCount, 0);
}

void TestPingManager::repliesThatCountOrNot_data()
{
    QTest::addColumn<FakeHttpReply>("reply");
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("signalCount");
    QTest::newRow("server error") << FakeHttpReply::empty(500) << 1 << 0;
    QTest::newRow("empty body") << FakeHttpReply::empty(200) << 1 << 0;
    // A body that is not JSON did arrive, so it is no failure, but it carries no code to report
    // either: neither the counter nor the signal moves.
    QTest::newRow("not JSON") << FakeHttpReply::rawJson("<html>") << 0 << 0;
}

void TestPingManager::repliesThatCountOrNot()
{
    QFETCH(FakeHttpReply, reply);
    QFETCH(int, failures);
    QFETCH(int, signalCount);
    m_server->setReply(m_path, reply);
    QSignalSpy finished(m_ping.get(), &PingManager::onPingFinished);
    QVERIFY(beatAndWait());
    QCOMPARE(m_ping->failureCount, failures);
    QCOMPARE(finished.count(), signalCount);
    // Failed or not, each of these replies ends the wait for its heartbeat.
    QCOMPARE(m_ping->pendingCount, 0);
}

void TestPingManager::sixthUnansweredSendSwitchesHost()
{
    m_server->setReply(m_path, FakeHttpReply::stalled());
    for (int i = 1; i <= 5; ++i) {
        m_ping->onPingTimeout();
        // The count goes up with every beat, although the worker is held by the first one and
        // sends nothing more.
        QCOMPARE(m_ping->pendingCount, i);
    }
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, m_path));
    QCOMPARE(gHostAddress, m_server->baseUrl().toString());

    // The sixth beat finds five unanswered ones, moves the host and starts the count again with
    // itself, hence 1 and not 0.
    m_ping->onPingTimeout();
    QCOMPARE(m_ping->pendingCount, 1);
    QCOMPARE(gHostAddress, m_otherHost);
    // The busy worker sent only the first of them.
    QCOMPARE(m_server->requestCount(m_path), 1);
    m_server->releaseStalled();
}

void TestPingManager::eleventhFailureSwitchesHostDespiteSuccesses()
{
    for (int i = 1; i <= 10; ++i) {
        // Set again in every round because the success in round five replaced it.
        m_server->setReply(m_path, FakeHttpReply::empty(500));
        QVERIFY(beatAndWait());
        QCOMPARE(m_ping->failureCount, i);
        if (i == 5) {
            m_server->setReply(m_path, FakeHttpReply::rawJson(R"({"rc":0})"));
            QVERIFY(beatAndWait());
            // A success does not clear the failures: the count stays at 5 and the next failure
            // makes it 6.
            QCOMPARE(m_ping->failureCount, 5);
        }
    }
    QCOMPARE(gHostAddress, m_server->baseUrl().toString());
    // Ten failures left the host alone. The eleventh moves it and sets the count back to 0.
    m_server->setReply(m_path, FakeHttpReply::empty(500));
    QVERIFY(beatAndWait());
    QCOMPARE(m_ping->failureCount, 0);
    QCOMPARE(gHostAddress, m_otherHost);
}

void TestPingManager::hungReplyTimesOutAndHeartbeatsGoOn()
{
    // The request itself gives up after 300 ms. That counts as one failed transfer and frees the
    // worker for the next beat.
    m_ping->setRequestTimeout(300);
    m_server->setReply(m_path, FakeHttpReply::stalled());
    QVERIFY(beatAndWait());
    QCOMPARE(m_ping->failureCount, 1);

    // The next beat is answered: a busy machine must not time it out too.
    m_ping->setRequestTimeout(TestWaits::reply);
    m_server->setReply(m_path, FakeHttpReply::rawJson(R"({"rc":0})"));
    QSignalSpy finished(m_ping.get(), &PingManager::onPingFinished);
    QVERIFY(beatAndWait());
    QCOMPARE(finished.count(), 1);
    // The request that hung and the one that was answered; the first was not sent again.
    QCOMPARE(m_server->requestCount(m_path), 2);
    m_server->releaseStalled();
}

void TestPingManager::timerSendsAtTheInjectedInterval()
{
    QCOMPARE(m_ping->timer.interval(), PingManager::kIntervalMsecs);
    // A new manager does not beat by itself: its timer has to be started.
    QVERIFY(!m_ping->timer.isActive());
    m_server->setReply(m_path, FakeHttpReply::rawJson(R"({"rc":0})"));
    m_ping->setInterval(50);
    m_ping->timer.start();
    // Two requests, because one would only show that the timer fired, not that it repeats.
    QVERIFY(m_server->waitForRequests(2, TestWaits::reply, m_path));
    m_ping->timer.stop();
}

QTEST_GUILESS_MAIN(TestPingManager)
#include "tst_pingmanager.moc"
