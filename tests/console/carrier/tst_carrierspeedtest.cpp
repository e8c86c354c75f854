/*
 * Runs ping measurements over loopback connections against a scripted fake phone agent. The first
 * tests drive a single PingSpeedTest and check its reports and the bytes the agent received; the
 * later ones drive AutoSelectCarrier from the version query through its runs to the stored
 * preference. Reports reach the test's thread as queued calls, so a run is waited for first and
 * its posted events are delivered afterwards. Timings, clock and window probe are set before a
 * measurement starts, which keeps waits short and, with the stepping clock, makes the measured
 * times exact.
 */
#include "carrier/AutoSelectCarrier.h"
#include "carrier/PingSpeedTest.h"
#include "channels/SocketType.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"

#include "../phone_model/FakePhoneModelPeers.h"
#include "FakePhoneAgent.h"
#include "TempAppFolder.h"
#include "TestWaits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {
const char kUuid[] = "VM0001";

QList<int> repeatedSpeeds(int value, int count)
{
    QList<int> values;
    for (int i = 0; i < count; ++i)
        values << value;
    return values;
}

// Calls come in pairs, start and end of a round: each round takes `delay`.
PingSpeedTest::Clock steppingClock(std::shared_ptr<std::atomic<qint64>> calls, QList<int> delays)
{
    // Even calls start a round and odd calls end it: with a delay of 7, calls 4 and 5 return 2000
    // and 2007, a difference of 7. An unpaired call would shift every later round. The counter is
    // shared, so copies of the clock go on counting together, and it outlives the test function
    // that made it.
    return [calls, delays](int carrier) {
        const qint64 k = (*calls)++;
        return k / 2 * 1000 + (k % 2) * delays.value(carrier);
    };
}

QByteArray int32(qint32 value)
{
    QByteArray bytes(4, '\0');
    // The byte order is fixed here, so the agent's answers are the same four bytes on any host.
    qToLittleEndian<qint32>(value, bytes.data());
    return bytes;
}

CarrierTarget targetAt(quint16 port)
{
    CarrierTarget target;
    target.uuid = QString::fromLatin1(kUuid);
    // All four carriers lead to the same agent, so only the carrier number passed to the clock can
    // make their times differ.
    for (int c = 0; c < 4; ++c) {
        target.hosts[c] = QStringLiteral("127.0.0.1");
        target.ports[c] = port;
    }
    return target;
}

// Collects the reports of runs on the test's thread.
struct Reports : QObject
{
    QList<int> times;
    QList<int> carriers;
    QList<int> modes;

    void watch(PingSpeedTest *test)
    {
        // With this object as context and a queued connection, the lambda runs on the thread that
        // owns the lists, so they need no lock. Nothing shows up in them until that thread
        // delivers its posted events.
        connect(
            test, &PingSpeedTest::sig_testFinished, this,
            [this](const QString &, int carrier, int mode, int time) {
                times << time;
                carriers << carrier;
                modes << mode;
            },
            Qt::QueuedConnection);
    }
};

PingSpeedTestTimings quickTimings()
{
    // 500 polls of 10 ms give the agent about 5 s to send its status. Tests that need a time-out
    // to strike shorten the one value concerned.
    PingSpeedTestTimings timings;
    timings.connectSeconds = 5;
    timings.statusPollMsecs = 10;
    timings.statusPolls = 500;
    timings.probeWaitMsecs = 2000;
    return timings;
}

// Runs to the end and lets the queued reports arrive.
bool finish(PingSpeedTest &test)
{
    // Waiting blocks this thread without running its event loop, so the reports pile up as posted
    // events. Delivering them before the run has ended could miss the last ones.
    if (!test.wait(TestWaits::reply))
        return false;
    QCoreApplication::sendPostedEvents();
    return true;
}

QString phoneList(quint16 port, int status = 0)
{
    // Builds one group with one phone, with the numbers written as strings. A status of 0 makes
    // the phone fit for measuring.
    const QString portText = QString::number(port);
    const QJsonObject phone{{"guestuuid", kUuid},          {"ip", "127.0.0.1"},     {"port", portText},
                            {"wan_ip", "127.0.0.1;127.0.0.1"}, {"wan_port", portText}, {"nametag", "one"},
                            {"status", QString::number(status)}};
    const QJsonObject group{{"groupid", "1"}, {"groupname", "A"}, {"isdefault", "1"}, {"list", QJsonArray{phone}}};
    return QString::fromUtf8(QJsonDocument(QJsonArray{group}).toJson());
}
} // namespace

// QtTest calls init and cleanup around every test function and every data row, so each row starts
// with a new agent, new peers and no AutoSelectCarrier left from the row before.
class TestCarrierSpeedTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void probesAreTimedOnTheKindOfTheMode_data();
    void probesAreTimedOnTheKindOfTheMode();
    void answersDecideTheRun_data();
    void answersDecideTheRun();
    void unansweredProbeWaitsItsTimeOut();
    void channelFailuresReportOnce_data();
    void channelFailuresReportOnce();
    void openWindowKeepsModeZeroAway();

    void measurementStoresTheFastestCarrier();
    void newAgentSwitchesToSpeedTestChannelForGood();
    void refusingCarrierIsRetriedAFewTimesOnly();
    void openWindowRetriesLater();
    void nothingToMeasure();

private:
    void answerVersion(int query, const QString &reply);
    // Records the host commands instead of sending them. Since init makes a new one, query numbers
    // start at 0 in each test.
    FakePhoneModelPeers *m_peers = nullptr;
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakePhoneAgent> m_agent;
};

void TestCarrierSpeedTest::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_agent = std::make_unique<FakePhoneAgent>();
    // The agent's password becomes the user's token because the AutoSelectCarrier tests, unlike
    // those that build a PingSpeedTest, hand over no password themselves.
    UserManager::getInstance()->accesstoken = QString::fromLatin1(m_agent->password());
    m_peers = new FakePhoneModelPeers;
    PhoneModelPeers::setInstance(m_peers);
}

void TestCarrierSpeedTest::cleanup()
{
    // The order matters: the carrier goes first, while the phones, peers and agent it works with
    // still exist.
    AutoSelectCarrier::release();
    // A version reply still on its way finds no instance.
    QCoreApplication::sendPostedEvents();
    PhoneManager::getInstance()->clear();
    // Deferred deletions normally wait for an event loop, and none runs between tests, so they are
    // carried out here, before the peers are taken away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PhoneModelPeers::setInstance(nullptr);
    m_agent.reset();
    m_folder.reset();
}

void TestCarrierSpeedTest::answerVersion(int query, const QString &reply)
{
    PhoneModelPeers::ReplyCallback callback;
    {
        // The lock covers only the look-up. The callback is copied out and called after the lock
        // is released, so whatever it sets off can take the mutex again. The query must already
        // have been recorded, as at() does not accept a missing index.
        QMutexLocker lock(&m_peers->mutex);
        QCOMPARE(m_peers->hostCommands.at(query).command, QStringLiteral("get_version_number"));
        QCOMPARE(m_peers->hostCommands.at(query).uuid, QString::fromLatin1(kUuid));
        callback = m_peers->hostCommands.at(query).callback;
    }
    callback(reply);
}

void TestCarrierSpeedTest::probesAreTimedOnTheKindOfTheMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("kind");
    // The keep-alive kind announces itself as 265.
    QTest::newRow("mode 0: keep-alive channel") << 0 << 265;
    QTest::newRow("mode 1: speed-test channel") << 1 << int(PingSpeedTestSocket);
}

void TestCarrierSpeedTest::probesAreTimedOnTheKindOfTheMode()
{
    QFETCH(int, mode);
    QFETCH(int, kind);
    FakePhoneAgent::Script script;
    script.echo = true; // "ping" read as an int32 is an ordinary answer
    m_agent->setScript(script);

    PingSpeedTest test(targetAt(m_agent->port()), 2, mode, m_agent->password(), nullptr);
    test.setTimings(quickTimings());
    // Only carrier 2 has a delay, so a time of 7 also proves that the clock was asked for the
    // right carrier.
    test.setClock(steppingClock(std::make_shared<std::atomic<qint64>>(0), {0, 0, 7, 0}));
    Reports reports;
    reports.watch(&test);
    test.start();
    QVERIFY(finish(test));

    QCOMPARE(reports.times, repeatedSpeeds(7, 100));
    QCOMPARE(reports.carriers, repeatedSpeeds(2, 100));
    QCOMPARE(reports.modes, repeatedSpeeds(mode, 100));
    // All 100 probes share one connection; a reconnect between rounds would raise this count.
    QCOMPARE(m_agent->sessionCount(), 1);
    const FakePhoneAgent::Session session = m_agent->session(0);
    QCOMPARE(int(session.kind), kind);
    QVERIFY(session.initPacket.contains(kUuid));
    // Probes go out plain, without terminator.
    QCOMPARE(session.received, QByteArray("ping").repeated(100));
    QVERIFY(m_agent->waitForEnded(0));
}

void TestCarrierSpeedTest::answersDecideTheRun_data()
{
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::addColumn<QList<int>>("probesBefore"); // probes the agent has read before each write
    QTest::addColumn<QList<int>>("reports");

    // Of the answers, 1 ends the run silently and 2 ends it with a report of -1. Any other value
    // used here, including 0 and -5, completes a round and reports its time, which the clock fixes
    // at 3.
    QTest::newRow("1 ends without report") << QList<QByteArray>{int32(1)} << QList<int>{1} << QList<int>{};
    QTest::newRow("2 ends as failed") << QList<QByteArray>{int32(2)} << QList<int>{1} << QList<int>{-1};
    QTest::newRow("ordinary answers, then end")
        << QList<QByteArray>{int32(0), int32(77), int32(-5), int32(1)} << QList<int>{1, 2, 3, 4}
        << QList<int>{3, 3, 3};
    // Both halves are sent after the first probe, and the second probe comes only once the four
    // bytes are complete. One report results, not two.
    QTest::newRow("answer in two pieces is one answer")
        << QList<QByteArray>{int32(9).left(2), int32(9).mid(2), int32(1)} << QList<int>{1, 1, 2} << QList<int>{3};
    QTest::newRow("last value of a write decides")
        << QList<QByteArray>{int32(7) + int32(1)} << QList<int>{1} << QList<int>{};
    // In the first write 7 comes last and hides the 1, so the round reports 3 and a second probe
    // follows. The 2 then ends the run with -1.
    QTest::newRow("ordinary after end marker")
        << QList<QByteArray>{int32(1) + int32(7), int32(2)} << QList<int>{1, 2} << QList<int>{3, -1};
}

// The agent answers a probe only once it has read it, so no answer can
// arrive before its round is waiting.
void TestCarrierSpeedTest::answersDecideTheRun()
{
    QFETCH(QList<QByteArray>, writes);
    QFETCH(QList<int>, probesBefore);
    QFETCH(QList<int>, reports);

    PingSpeedTest test(targetAt(m_agent->port()), 0, 0, m_agent->password(), nullptr);
    test.setTimings(quickTimings());
    test.setClock(steppingClock(std::make_shared<std::atomic<qint64>>(0), {3}));
    Reports seen;
    seen.watch(&test);
    test.start();

    QVERIFY(m_agent->waitForSessions(1));
    for (int i = 0; i < writes.size(); ++i) {
        // A probe is the four bytes of "ping", so waiting for 4 * n bytes means that n probes have
        // been read.
        QVERIFY2(m_agent->waitForReceived(0, 4 * probesBefore.at(i), TestWaits::reply), "probe not sent");
        m_agent->sendRaw(0, writes.at(i));
    }
    QVERIFY(finish(test));
    QCOMPARE(seen.times, reports);
    // No probe may follow the ending answer, so the total stays at the number read before the last
    // write.
    QCOMPARE(m_agent->session(0).received.size(), 4 * probesBefore.last());
    QVERIFY(m_agent->waitForEnded(0));
}

void TestCarrierSpeedTest::unansweredProbeWaitsItsTimeOut()
{
    PingSpeedTest test(targetAt(m_agent->port()), 1, 1, m_agent->password(), nullptr);
    PingSpeedTestTimings timings = quickTimings();
    // No stepping clock is set in this test: the reported times are real ones and must reach this
    // time-out.
    timings.probeWaitMsecs = 100;
    test.setTimings(timings);
    Reports seen;
    seen.watch(&test);
    QElapsedTimer elapsed;
    elapsed.start();
    test.start();

    // The first probe goes unanswered; the second is answered with the end.
    QVERIFY(m_agent->waitForReceived(0, 8, TestWaits::reply));
    m_agent->sendRaw(0, int32(1));
    QVERIFY(finish(test));
    // A busy machine may let the second probe wait out its time too before
    // the end arrives: every probe reported waited its time-out.
    QVERIFY(!seen.times.isEmpty());
    for (int time : qAsConst(seen.times))
        QVERIFY2(time >= 100, qPrintable(QString::number(time)));
    QVERIFY(elapsed.elapsed() >= 100);
}

void TestCarrierSpeedTest::channelFailuresReportOnce_data()
{
    QTest::addColumn<int>("failure");
    QTest::newRow("connect refused") << 0;
    QTest::newRow("status refused") << 1;
    QTest::newRow("phone busy") << 2;
    QTest::newRow("no status in time") << 3;
    QTest::newRow("closed before the status") << 4;
}

void TestCarrierSpeedTest::channelFailuresReportOnce()
{
    QFETCH(int, failure);
    FakePhoneAgent::Script script;
    // Rows 1 and 2 use their own number as the status word. Rows 3 and 4 make the agent hold its
    // status back, to be timed out or cut off by a close.
    if (failure == 1 || failure == 2)
        script.statusWord = failure;
    else if (failure >= 3)
        script.answer = FakePhoneAgent::Script::Stall;
    m_agent->setScript(script);

    const quint16 port = failure == 0 ? FakePhoneAgent::refusingPort() : m_agent->port();
    PingSpeedTest test(targetAt(port), 3, 0, m_agent->password(), nullptr);
    PingSpeedTestTimings timings = quickTimings();
    // Five polls of 10 ms run out after about 50 ms. The other rows keep 500, so that the failure
    // they name strikes before this limit does.
    timings.statusPolls = failure == 3 ? 5 : 500;
    test.setTimings(timings);
    Reports seen;
    seen.watch(&test);
    test.start();
    if (failure == 4) {
        // The close must come after the init packet, so that the run is already waiting for its
        // status when the connection ends.
        QVERIFY(m_agent->waitForInitPacket(0));
        m_agent->closeSession(0, false);
    }
    QVERIFY(finish(test));
    QCOMPARE(seen.times, QList<int>{-1});
    QCOMPARE(seen.carriers, QList<int>{3});
    // A refused connection leaves no session to look at. In the other rows the agent must have
    // seen no probe, since probing starts only after a good status.
    if (failure != 0) {
        QVERIFY(m_agent->waitForEnded(0));
        QVERIFY(m_agent->session(0).received.isEmpty());
    }
}

void TestCarrierSpeedTest::openWindowKeepsModeZeroAway()
{
    FakePhoneAgent::Script script;
    script.echo = true;
    m_agent->setScript(script);
    for (int mode : {0, 1}) {
        PingSpeedTest test(targetAt(m_agent->port()), 0, mode, m_agent->password(), nullptr);
        test.setTimings(quickTimings());
        test.setWindowProbe([](const QString &uuid) { return uuid == QLatin1String(kUuid); });
        Reports seen;
        seen.watch(&test);
        test.start();
        QVERIFY(finish(test));
        // With the phone's window open, mode 0 stops without even a failure report, while mode 1
        // measures all 100 rounds.
        QCOMPARE(seen.times.size(), mode == 0 ? 0 : 100);
    }
    // Only the mode 1 run connected, so session 0 belongs to it and carries the speed-test kind.
    QCOMPARE(m_agent->sessionCount(), 1);
    QCOMPARE(int(m_agent->session(0).kind), int(PingSpeedTestSocket));
}

void TestCarrierSpeedTest::measurementStoresTheFastestCarrier()
{
    // Each session's status is given by hand: the first is refused.
    FakePhoneAgent::Script script;
    script.answer = FakePhoneAgent::Script::Stall;
    script.echo = true;
    m_agent->setScript(script);
    PhoneManager::getInstance()->reloadConfig(phoneList(m_agent->port()), true);
    // Starting from 0 makes the 2 expected below proof that the result was really written.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::preferred_carrier, 0);

    AutoSelectCarrier *carrier = AutoSelectCarrier::getInstance();
    carrier->setTimings(quickTimings());
    // Carriers 2 and 3 tie at 35 and the lower number wins, so 2 is expected.
    carrier->setClock(steppingClock(std::make_shared<std::atomic<qint64>>(0), {40, 40, 35, 35}));
    carrier->retest();
    QCOMPARE(m_peers->hostCommands.size(), 1);
    QCOMPARE(m_peers->hostCommands.at(0).ip, QStringLiteral("127.0.0.1"));
    // This version still selects mode 0, while 2190411, one higher, selects mode 1 in the next
    // test. The trailing newline must not spoil the number.
    answerVersion(0, QStringLiteral("2190410\n"));

    QTRY_VERIFY_WITH_TIMEOUT(m_agent->sessionCount() > 0, TestWaits::reply);
    QVERIFY(m_agent->waitForInitPacket(0));
    m_agent->replyStatus(0, 1);
    // The refused session 0 is made good by one more run, so four carriers take five sessions.
    // Each status is sent only after that session's init packet has arrived.
    for (int session = 1; session <= 4; ++session) {
        QTRY_VERIFY_WITH_TIMEOUT(m_agent->sessionCount() > session, TestWaits::reply);
        QVERIFY(m_agent->waitForInitPacket(session));
        m_agent->replyStatus(session, 0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(carrier->preferred(), 2, TestWaits::reply);
    QCOMPARE(RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::preferred_carrier).toInt(), 2);
    QCOMPARE(carrier->mode(), 0);
    for (int c = 0; c < 4; ++c)
        QCOMPARE(carrier->samples(c).size(), 100);
    QCOMPARE(m_agent->sessionCount(), 5);
    for (int session = 0; session < 5; ++session) {
        QVERIFY(m_agent->waitForInitPacket(session, TestWaits::channelLinked));
        QCOMPARE(int(m_agent->session(session).kind), 265);
    }
}

void TestCarrierSpeedTest::newAgentSwitchesToSpeedTestChannelForGood()
{
    FakePhoneAgent::Script script;
    script.statusWord = 1; // every run fails at once: only the kind matters here
    m_agent->setScript(script);
    PhoneManager::getInstance()->reloadConfig(phoneList(m_agent->port()), true);
    AutoSelectCarrier *carrier = AutoSelectCarrier::getInstance();
    carrier->setTimings(quickTimings());

    carrier->retest();
    answerVersion(0, QStringLiteral("2190411"));
    // The limit holds for the measurement as a whole: with every run refused, it makes
    // MaxFailedRuns sessions in all, not that many for each carrier.
    QTRY_COMPARE_WITH_TIMEOUT(m_agent->sessionCount(), int(AutoSelectCarrier::MaxFailedRuns), TestWaits::reply);
    QCOMPARE(carrier->mode(), 1);

    // An older agent later on does not bring the old channel back.
    carrier->onTimeoutTest();
    answerVersion(1, QStringLiteral("1000"));
    QTRY_COMPARE_WITH_TIMEOUT(m_agent->sessionCount(), 2 * int(AutoSelectCarrier::MaxFailedRuns), TestWaits::reply);
    QCOMPARE(carrier->mode(), 1);
    for (int session = 0; session < m_agent->sessionCount(); ++session) {
        // A session is counted when it connects; its kind once its init packet is read.
        QVERIFY(m_agent->waitForInitPacket(session, TestWaits::channelLinked));
        QCOMPARE(int(m_agent->session(session).kind), int(PingSpeedTestSocket));
    }
}

void TestCarrierSpeedTest::refusingCarrierIsRetriedAFewTimesOnly()
{
    PhoneManager::getInstance()->reloadConfig(phoneList(FakePhoneAgent::refusingPort()), true);
    AutoSelectCarrier *carrier = AutoSelectCarrier::getInstance();
    carrier->setTimings(quickTimings());
    // Asked once when the version arrives, then once by each run.
    auto asked = std::make_shared<std::atomic<int>>(0);
    // No session can be counted on a refusing port, so the questions to this probe stand in for
    // the runs. The counter is atomic because runs ask from their own threads, and shared because
    // the carrier keeps the probe until cleanup, after this function has returned.
    carrier->setWindowProbe([asked](const QString &) {
        ++*asked;
        return false;
    });
    carrier->retest();
    answerVersion(0, QStringLiteral("0"));

    const int expected = 1 + AutoSelectCarrier::MaxFailedRuns;
    QTRY_COMPARE_WITH_TIMEOUT(asked->load(), expected, TestWaits::reply);
    QTRY_VERIFY_WITH_TIMEOUT(carrier->findChildren<PingSpeedTest *>().isEmpty(), TestWaits::reply);
    // Reaching the expected count does not show that it stays there. The pause gives an unwanted
    // further run time to ask, which would raise the count.
    QTest::qWait(200);
    QCOMPARE(asked->load(), expected);
    QVERIFY(carrier->samples(0).isEmpty());
}

void TestCarrierSpeedTest::openWindowRetriesLater()
{
    PhoneManager::getInstance()->reloadConfig(phoneList(m_agent->port()), true);
    AutoSelectCarrier *carrier = AutoSelectCarrier::getInstance();
    carrier->setTimings(quickTimings());
    carrier->setRetryDelay(20);
    // The window counts as open from the start, so the measurement is put off before any run
    // connects, and no session may appear.
    carrier->setWindowProbe([](const QString &) { return true; });
    carrier->retest();
    answerVersion(0, QStringLiteral("2190410"));
    // The whole measurement starts again, with a new version query.
    QTRY_COMPARE_WITH_TIMEOUT(m_peers->hostCommands.size(), 2, TestWaits::reply);
    QCOMPARE(m_agent->sessionCount(), 0);

    // A phone that is gone by the time its version arrives is not measured.
    emit carrier->sigGetVersionNumber(QStringLiteral("gone"), 2190411);
    QCOMPARE(carrier->mode(), 0);
    QVERIFY(carrier->findChildren<PingSpeedTest *>().isEmpty());
}

void TestCarrierSpeedTest::nothingToMeasure()
{
    // Status 3 is not normal, so the only phone cannot be picked and not even a version query goes
    // out.
    PhoneManager::getInstance()->reloadConfig(phoneList(m_agent->port(), 3), true);
    AutoSelectCarrier::getInstance()->retest();
    QVERIFY(m_peers->hostCommands.isEmpty());
}

QTEST_GUILESS_MAIN(TestCarrierSpeedTest)
#include "tst_carrierspeedtest.moc"
