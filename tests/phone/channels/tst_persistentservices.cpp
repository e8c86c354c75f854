/*
 * Runs the input, clipboard, message, ping and video services against a scripted phone agent, and
 * checks what reaches the agent and what is posted when a channel drops. A test queues lines,
 * starts a service and then reads the agent's sessions by index: index 0 is the first connection,
 * and a retry opens the next one. A script that shapes the first connection is set before
 * startService(), because it decides how the agent answers. On its way out a test stops its
 * service and waits for it, so that cleanup() can take the environment away afterwards.
 */
#include "channels/AbstractSocketItem.h"
#include "channels/ClipboardService.h"
#include "channels/MessageService.h"
#include "channels/PingService.h"
#include "channels/VInputService.h"
#include "channels/WebRtcService.h"

#include "BusSpy.h"
#include "PhoneChannelFixture.h"
#include "TestWaits.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {
// Counts the channels the service made and how many of them were deleted.
class CountedInput : public VInputService
{
public:
    // Both counters are shared rather than plain members, so a test that keeps its own copy can
    // read them whatever has become of the service. They are atomic because channels may be made
    // and deleted on other threads than the one that reads the counts.
    std::shared_ptr<std::atomic<int>> made = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> deleted = std::make_shared<std::atomic<int>>(0);

protected:
    // Counts the channel and hooks its deletion before the base class connects its own handlers.
    void connectHandlers(AbstractSocketItem *channel) override
    {
        ++*made;
        // The lambda holds the counter itself and not the service, since a channel may be
        // destroyed while the service is going away. With no context object in connect(), it runs
        // directly in whichever thread deletes the channel.
        std::shared_ptr<std::atomic<int>> gone = deleted;
        connect(channel, &QObject::destroyed, [gone] { ++*gone; });
        VInputService::connectHandlers(channel);
    }
};
} // namespace

// The services that keep one channel open: connect and retry, the send
// queue, the drop and the reconnect request, stopping.
class TestPersistentServices : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void inputLinesKeepTheirOrderAcrossBatches();
    void fullQueueRefusesUntilDrained();
    void linesKeepOrderWhileTheSocketBacksUp();
    void linesFromTwoThreadsArriveWhole();
    void refusedChannelIsRetried();
    void dropAsksForReconnect_data();
    void dropAsksForReconnect();
    void dropWhileConnectingAsksNothing();
    void stoppedWhileConnectingEnds();
    void channelsAreDeletedBeforeTheServiceEnds_data();
    void channelsAreDeletedBeforeTheServiceEnds();
    void clipboardTextsGoOutBackToBack();

private:
    // Lives for one test function or one data row, as QtTest calls init() and cleanup() around
    // each of them. Session indexes therefore start from 0 again in each test.
    std::unique_ptr<PhoneChannelFixture> m_env;
};

void TestPersistentServices::init()
{
    // cleanup() has emptied the pointer by now, so the new fixture is not built while an old one
    // is still alive.
    m_env.reset(new PhoneChannelFixture);
}

void TestPersistentServices::cleanup()
{
    m_env.reset();
}

// Compares the whole byte stream with the lines in the order they were queued: 20 from before the
// start and 280 from after it.
void TestPersistentServices::inputLinesKeepTheirOrderAcrossBatches()
{
    auto *service = new VInputService;
    QByteArray expected;
    // Lines queued before the channel is accepted wait for it.
    for (int i = 0; i < 20; ++i) {
        const QByteArray line = QStringLiteral("KBDPR:%1:0\n").arg(i).toLatin1();
        QVERIFY(service->enqueue(line.constData()));
        expected += line;
    }
    service->startService();
    QVERIFY(m_env->agent->waitForReceived(0, expected.size()));
    for (int i = 20; i < 300; ++i) {
        const QByteArray line = QStringLiteral("MULTI2:1:0:%1:10:20:1\n").arg(i).toLatin1();
        QVERIFY(service->enqueue(line.constData()));
        expected += line;
        if (i % 37 == 0)
            QThread::msleep(2);
    }
    QVERIFY(m_env->agent->waitForReceived(0, expected.size()));
    QCOMPARE(m_env->agent->session(0).received, expected);
    QCOMPARE(m_env->agent->session(0).kind, quint32(VInputSocket));
    QCOMPARE(service->pendingCount(), 0);
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

// The service is not started at first, so nothing drains the queue and its limit can be reached
// exactly: 999 lines are taken and the next one is refused.
void TestPersistentServices::fullQueueRefusesUntilDrained()
{
    auto *service = new VInputService;
    for (int i = 0; i < 999; ++i)
        QVERIFY(service->enqueue("KBDRL:1:0\n"));
    QVERIFY(!service->enqueue("lost\n"));
    // A refused line leaves the queue as it was, and the caller learns of it only from the return
    // value.
    QCOMPARE(service->pendingCount(), 999);
    service->startService();
    // Each of these lines is 10 bytes long, so 9990 bytes arrive, and 10000 once the line queued
    // after the drain has followed.
    QVERIFY(m_env->agent->waitForReceived(0, 999 * 10));
    // Polled, because the agent may hold all the bytes a moment before the count reaches zero.
    QTRY_COMPARE(service->pendingCount(), 0);
    QVERIFY(service->enqueue("KBDPR:2:0\n"));
    QVERIFY(m_env->agent->waitForReceived(0, 999 * 10 + 10));
    QVERIFY(!m_env->agent->session(0).received.contains("lost"));
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

// An idle service's caller writes a line itself; once the socket takes only
// part of one, the rest and every later line wait for the service thread.
void TestPersistentServices::linesKeepOrderWhileTheSocketBacksUp()
{
    auto *service = new VInputService;
    service->startService();
    QVERIFY(service->enqueue("KBDPR:1:0\n"));
    QByteArray expected("KBDPR:1:0\n");
    // The channel has to be connected and idle before reading is paused; the arrival of the first
    // line proves that session 0 exists.
    QVERIFY(m_env->agent->waitForReceived(0, expected.size()));
    m_env->agent->setReadingPaused(0, true);
    // More than loopback's socket buffers hold, so some lines back up; with the
    // lines below, fewer than a full queue.
    for (int i = 0; i < 600; ++i) {
        QByteArray line = QByteArray::number(i) + ':' + QByteArray(48 * 1024, char('a' + i % 26)) + '\n';
        QVERIFY(service->enqueue(line.constData()));
        expected += line;
    }
    // Without this check the test could pass with no line ever having waited behind a full socket.
    QVERIFY(service->pendingCount() > 0);
    m_env->agent->setReadingPaused(0, false);
    // While the service drains, the socket has room again: these still queue.
    for (int i = 0; i < 300; ++i) {
        // At most 600 + 300 = 900 lines can be pending, below the 999 that the queue takes, so
        // none of these is refused. The short sleeps spread them over different stages of the
        // drain.
        const QByteArray line = QStringLiteral("KBDRL:%1:0\n").arg(i).toLatin1();
        QVERIFY(service->enqueue(line.constData()));
        expected += line;
        if (i % 5 == 0)
            QThread::msleep(1);
    }
    // 29 MB through the cipher: a batch, not one reply, on a loaded machine.
    QVERIFY(m_env->agent->waitForReceived(0, expected.size(), TestWaits::batchDone));
    QVERIFY(m_env->agent->session(0).received == expected);
    QCOMPARE(service->pendingCount(), 0);
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

// The channel enciphers a stream: lines of two callers, interleaved at any
// point, must each arrive whole and in their caller's order.
void TestPersistentServices::linesFromTwoThreadsArriveWhole()
{
    auto *service = new VInputService;
    service->startService();
    QVERIFY(service->enqueue("KBDPR:1:0\n"));
    QVERIFY(m_env->agent->waitForReceived(0, 10));
    constexpr int kLines = 2000;
    // Starts at 10 for the "KBDPR:1:0\n" already sent, because the agent counts from the start of
    // the session. Each caller adds 2000 lines of 10 bytes plus the digits of the number, 26890
    // bytes, so the total is 53790.
    int total = 10;
    for (const char *who : {"A", "B"}) {
        for (int i = 0; i < kLines; ++i)
            total += QStringLiteral("MULTI2:%1:%2\n").arg(QLatin1String(who)).arg(i).size();
    }
    auto produce = [&](const char *who) {
        for (int i = 0; i < kLines; ++i) {
            const QByteArray line = QStringLiteral("MULTI2:%1:%2\n").arg(QLatin1String(who)).arg(i).toLatin1();
            // A full queue refuses; the line is offered again.
            while (!service->enqueue(line.constData()))
                QThread::usleep(100);
        }
    };
    std::thread a(produce, "A");
    std::thread b(produce, "B");
    a.join();
    b.join();
    QVERIFY(m_env->agent->waitForReceived(0, total));
    const QList<QByteArray> lines = m_env->agent->session(0).received.split('\n');
    int next[2] = {0, 0};
    // The first piece is the "KBDPR" line and the last is the empty one after the final newline.
    // Of 4002 pieces, mid(1, 4000) keeps just the callers' lines.
    for (const QByteArray &line : lines.mid(1, lines.size() - 2)) {
        const QList<QByteArray> parts = line.split(':');
        QCOMPARE(parts.size(), 3);
        const int who = parts.at(1) == "A" ? 0 : 1;
        // Only the order within one caller is fixed, so each has its own next expected number. A
        // torn line fails the count of parts above or breaks this sequence.
        QCOMPARE(parts.at(2).toInt(), next[who]);
        ++next[who];
    }
    QCOMPARE(next[0], kLines);
    QCOMPARE(next[1], kLines);
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

// A status word of 5 makes the agent refuse the channel. The service must go on trying, keep a
// line queued in the meantime, and send it once a channel is accepted.
void TestPersistentServices::refusedChannelIsRetried()
{
    FakePhoneAgent::Script refuse;
    refuse.statusWord = 5;
    m_env->agent->setScript(refuse);
    auto *service = new VInputService;
    service->startService();
    // A third session shows that the service came back after two refusals, not just once.
    QVERIFY(m_env->agent->waitForSessions(3));
    QCOMPARE(service->status(), int(PersistentChannelService::Connecting));
    QVERIFY(service->enqueue("KBDPR:158:0\n"));

    m_env->agent->setScript(FakePhoneAgent::Script());
    QTRY_COMPARE(service->status(), int(PersistentChannelService::Connected));
    // How many refusals came before the script changed depends on timing, so the accepted session
    // is looked up as the latest one: with four sessions it is index 3.
    const int accepted = m_env->agent->sessionCount() - 1;
    QVERIFY(m_env->agent->waitForReceived(accepted, 12));
    QCOMPARE(m_env->agent->session(accepted).received, QByteArray("KBDPR:158:0\n"));
    QVERIFY(!service->isDisconnected());
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

void TestPersistentServices::dropAsksForReconnect_data()
{
    QTest::addColumn<QString>("kind");
    // The payload expected in the reconnect request, which differs for each kind of service and so
    // tells the receiver which channel to open again.
    QTest::addColumn<int>("number");
    QTest::newRow("input") << "input" << 1;
    QTest::newRow("clipboard") << "clipboard" << 6;
    QTest::newRow("message") << "message" << 7;
    QTest::newRow("ping") << "ping" << 18;
}

void TestPersistentServices::dropAsksForReconnect()
{
    QFETCH(QString, kind);
    QFETCH(int, number);
    PersistentChannelService *service = nullptr;
    if (kind == "input")
        service = new VInputService;
    else if (kind == "clipboard")
        service = new ClipboardService;
    else if (kind == "message")
        service = new MessageService;
    else
        service = new PingService;
    // Listens from before the start, so a request posted too early would be counted as well.
    BusSpy spy({QStringLiteral("SOCKET_RECONNECT")});
    service->startService();
    QTRY_COMPARE(service->status(), int(PersistentChannelService::Connected));
    QVERIFY(!service->isDisconnected());

    m_env->agent->closeSession(0, false);
    QTRY_COMPARE(spy.count(QStringLiteral("SOCKET_RECONNECT")), 1);
    QCOMPARE(spy.lastPayload(QStringLiteral("SOCKET_RECONNECT")).toInt(), number);
    // Posted from the GUI thread, where the window serves it.
    QVERIFY(spy.postedOnlyFrom(QStringLiteral("SOCKET_RECONNECT"), QThread::currentThread()));
    QVERIFY(service->isDisconnected());
    QCOMPARE(service->status(), int(PersistentChannelService::Disconnected));
    // Leaves time for a second request, which would show that one drop had been reported twice.
    QTest::qWait(50);
    QCOMPARE(spy.count(QStringLiteral("SOCKET_RECONNECT")), 1);
    // A dead service keeps taking lines; the channel layer drops them.
    if (auto *input = qobject_cast<VInputService *>(service)) {
        QVERIFY(input->enqueue("KBDPR:1:0\n"));
        QTRY_COMPARE(input->pendingCount(), 0);
    }
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

// A channel lost before the phone has answered was never connected, so the service simply tries
// again and posts no request.
void TestPersistentServices::dropWhileConnectingAsksNothing()
{
    FakePhoneAgent::Script stall;
    stall.answer = FakePhoneAgent::Script::Stall;
    m_env->agent->setScript(stall);
    BusSpy spy({QStringLiteral("SOCKET_RECONNECT")});
    auto *service = new ClipboardService;
    service->startService();
    // The init packet proves that the service is waiting for the answer when the session is closed
    // under it.
    QVERIFY(m_env->agent->waitForInitPacket(0));
    m_env->agent->closeSession(0, true);
    QVERIFY(m_env->agent->waitForSessions(2));
    QCOMPARE(spy.count(QStringLiteral("SOCKET_RECONNECT")), 0);
    QCOMPARE(service->status(), int(PersistentChannelService::Connecting));
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

void TestPersistentServices::stoppedWhileConnectingEnds()
{
    // Nothing listens: the service keeps retrying until it is stopped.
    m_env->info->port = FakePhoneAgent::refusingPort();
    int rotations = 0;
    PhoneEventSink::instance()->setRotationHandler([&rotations] { ++rotations; });
    auto *video = new WebRtcService;
    auto *input = new VInputService;
    QSignalSpy started(input, &QThread::started);
    video->startService();
    input->startService();
    // The thread may have started already, and wait() sees only signals that come after the call,
    // so the count is looked at first.
    QVERIFY(started.count() || started.wait(TestWaits::reply));
    QTest::qWait(60);
    QCOMPARE(input->status(), int(PersistentChannelService::Connecting));
    QVERIFY(PhoneChannelFixture::stopAndWait(input));
    QVERIFY(PhoneChannelFixture::stopAndWait(video));
    // The video side still gets the orientation once.
    QCOMPARE(rotations, 1);
    // The sink outlives this test and the handler writes to a local counter, so it is taken out
    // once both services have ended.
    PhoneEventSink::instance()->setRotationHandler(nullptr);
}

void TestPersistentServices::channelsAreDeletedBeforeTheServiceEnds_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("statusWord");
    // Sessions to wait for before stopping. The refusal row needs three, so that channels already
    // given up exist beside the latest one.
    QTest::addColumn<int>("sessions");
    QTest::newRow("stopped before the status reply") << int(FakePhoneAgent::Script::Stall) << 0 << 1;
    QTest::newRow("stopped between refusals") << int(FakePhoneAgent::Script::Reply) << 5 << 3;
    QTest::newRow("stopped while connected") << int(FakePhoneAgent::Script::Reply) << 0 << 1;
}

void TestPersistentServices::channelsAreDeletedBeforeTheServiceEnds()
{
    QFETCH(int, answer);
    QFETCH(int, statusWord);
    QFETCH(int, sessions);
    FakePhoneAgent::Script script;
    script.answer = FakePhoneAgent::Script::Answer(answer);
    script.statusWord = statusWord;
    m_env->agent->setScript(script);
    auto *service = new CountedInput;
    const std::shared_ptr<std::atomic<int>> made = service->made;
    const std::shared_ptr<std::atomic<int>> deleted = service->deleted;
    service->startService();
    QVERIFY(m_env->agent->waitForSessions(sessions));
    // Sessions count from 0, so three sessions mean waiting on index 2. The stop then falls after
    // the latest channel has begun its handshake.
    QVERIFY(m_env->agent->waitForInitPacket(sessions - 1));
    // A channel closed as the window closes is let go by its receive group a
    // little later; it must still be deleted, and before its service ends.
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
    // Another retry may slip in before the stop, so the number made is only a lower bound, while
    // the number deleted has to match it exactly.
    QVERIFY(*made >= sessions);
    QCOMPARE(deleted->load(), made->load());
}

// Clipboard texts carry no separator: the agent receives "first text" and the UTF-8 bytes of the
// second text as one run, 10 + 6 = 16 bytes.
void TestPersistentServices::clipboardTextsGoOutBackToBack()
{
    auto *service = new ClipboardService;
    service->startService();
    QVERIFY(service->enqueue("first text"));
    QVERIFY(service->enqueue("第二"));
    const QByteArray expected = QByteArray("first text") + "第二";
    QVERIFY(m_env->agent->waitForReceived(0, expected.size()));
    QCOMPARE(m_env->agent->session(0).received, expected);
    QCOMPARE(m_env->agent->session(0).kind, quint32(ClipboardSocket));
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

// Runs under a QCoreApplication without a display, so the GUI thread of these tests is the main
// thread, whose events are served while the QTRY macros and qWait() wait.
QTEST_GUILESS_MAIN(TestPersistentServices)
#include "tst_persistentservices.moc"
