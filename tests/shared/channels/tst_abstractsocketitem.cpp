/*
 * Drives single channels against a scripted agent on the loopback address and checks what they
 * report at each stage. A channel connects, sends its init packet, reads a 20-byte status reply
 * and holds what follows until beginToRead; from then on it hands data over in pieces of at most
 * 4096 bytes until a close or exitSocket ends it. One helper takes a channel as far as the init
 * packet, a recorder collects its signals from any thread, and another helper exits it and waits
 * for its deletion. The manager's receive mode is shared state, so tests that change it set it
 * back to 1.
 */
#include "channels/AbstractSocketItem.h"
#include "channels/AbstractSocketItemManager.h"
#include "channels/SocketFactory.h"

#include "FakePhoneAgent.h"
#include "StallingListener.h"
#include "TestWaits.h"

#include <QThreadPool>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <memory>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Everything a channel reports, in order, from whichever thread reports it.
class Probe
{
public:
    explicit Probe(AbstractSocketItem *item)
    {
        // Direct connections run the lambda on the emitting thread, which may be a receiving
        // thread, while the test reads from its own. Every access to the lists therefore takes the
        // mutex.
        m_links << QObject::connect(
            item, &AbstractSocketItem::onDataReceived, item,
            [this](const QByteArray &data) {
                QMutexLocker lock(&m_mutex);
                m_pieces << data;
                m_events << QStringLiteral("data %1").arg(data.size());
            },
            Qt::DirectConnection);
        m_links << QObject::connect(
            item, &AbstractSocketItem::onDisconnectFromServer, item,
            [this](int error) {
                QMutexLocker lock(&m_mutex);
                m_errors << error;
                m_events << QStringLiteral("disconnect %1").arg(error);
            },
            Qt::DirectConnection);
        // Connection results are kept in their own list and left out of m_events, which so holds
        // just data and disconnects in their order.
        m_links << QObject::connect(
            item, &AbstractSocketItem::onSocketConnected, item,
            [this](bool ok) {
                QMutexLocker lock(&m_mutex);
                m_connected << ok;
            },
            Qt::DirectConnection);
    }
    // A failed test leaves its channel behind; it must not report here.
    ~Probe()
    {
        // Links whose channel has already been deleted are no longer connected, and disconnecting
        // them does nothing.
        for (const QMetaObject::Connection &link : qAsConst(m_links))
            QObject::disconnect(link);
    }
    // Joins the pieces, so a test can compare content without depending on how the stream was cut.
    QByteArray data() const
    {
        QMutexLocker lock(&m_mutex);
        QByteArray all;
        for (const QByteArray &p : m_pieces)
            all += p;
        return all;
    }
    QList<int> pieceSizes() const
    {
        QMutexLocker lock(&m_mutex);
        QList<int> sizes;
        for (const QByteArray &p : m_pieces)
            sizes << p.size();
        return sizes;
    }
    QList<int> errors() const
    {
        QMutexLocker lock(&m_mutex);
        return m_errors;
    }
    QStringList events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }
    QList<bool> connected() const
    {
        QMutexLocker lock(&m_mutex);
        return m_connected;
    }

private:
    QList<QMetaObject::Connection> m_links;
    // Mutable so that the const getters can lock it. They return copies, which stay valid after
    // the lock is released.
    mutable QMutex m_mutex;
    QList<QByteArray> m_pieces;
    QList<int> m_errors;
    QStringList m_events;
    QList<bool> m_connected;
};

// Repeats the 23 letters a to w. Since 23 does not divide 4096, the second full piece starts with
// 'c' and not with 'a' (4096 % 23 is 2), so swapped or lost pieces show up in a comparison.
QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 23);
    return bytes;
}

// Exits a channel and waits until it has deleted itself.
bool exitAndWaitDeleted(AbstractSocketItem *item)
{
    // Taken before the exit, because the channel deletes itself and the raw pointer cannot tell
    // when that has happened.
    QPointer<AbstractSocketItem> guard(item);
    item->exitSocket();
    QDeadlineTimer deadline(TestWaits::reply);
    while (guard && !deadline.hasExpired()) {
        // Carries out deletions deferred to this thread; qWait then lets other events in and keeps
        // the loop from spinning.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(5);
    }
    return guard.isNull();
}

} // namespace

class TestAbstractSocketItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void statusWords_data();
    void statusWords();
    void replyArrivesInAnySplit_data();
    void replyArrivesInAnySplit();
    void statusOnlyAfterTheTwentiethByte();
    void payloadIsHeldUntilBeginToReadAndSliced();
    void kindsWithoutEncipherAllDecipherOnlyTheReply();
    void encipheredStreamsBothWays();
    void orderlyCloseHandsOnBufferedBytesFirst();
    void abruptCloseReportsTheError();
    void exitSocketIsIdempotentAndDeletes();
    void releasedAfterItsThreadEndedIsDeleted_data();
    void releasedAfterItsThreadEndedIsDeleted();
    void refusedAndUnresolvableReportAtOnce();
    void stalledAgentLeavesStatusUnknown();
    void waitSocketConnectedReportsThroughTheEventLoop();
    void connectWaitDefaultsTo180Seconds();
    void stalledConnectTimesOutAndFreesItsPoolThread();
    void modeZeroLoopWorksAndSurvivesTheSwitch();
    void otherModesLeaveTheFinalPassToTheGroup();
    void destroyedThroughItsParentWhileReceiving();
    void descriptorsAbove1024Work();
    void smallWritesGoOutAtOnce();

private:
    // A probe asked for listens before the init packet goes out: an agent
    // that answers and closes at once may be done before open returns.
    AbstractSocketItem *open(FakePhoneAgent &agent, SocketType kind, QObject *parent = nullptr,
                             std::unique_ptr<Probe> *probe = nullptr);
    // Made anew before each test and each data row, so the first channel a test opens is session 0
    // of its agent.
    std::unique_ptr<FakePhoneAgent> m_agent;
};

void TestAbstractSocketItem::initTestCase()
{
    AbstractSocketItemManager::get()->init(1);
}

void TestAbstractSocketItem::init()
{
    m_agent = std::make_unique<FakePhoneAgent>("phone-token");
}

// Creates a channel, connects it and sends the init packet. A channel that fails to connect is
// returned as well, without a packet sent, so callers find out from its status.
AbstractSocketItem *TestAbstractSocketItem::open(FakePhoneAgent &agent, SocketType kind, QObject *parent,
                                                 std::unique_ptr<Probe> *probe)
{
    AbstractSocketItem *item
        = createSocket(kind, QStringLiteral("phone-0123456789"), QString::fromLatin1(agent.password()),
                       QStringLiteral("127.0.0.1"), agent.port(), parent, QVariant());
    if (item && probe)
        *probe = std::make_unique<Probe>(item);
    if (item && item->isSocketConnected(TestWaits::channelLinked / 1000))
        item->sendInitParam();
    return item;
}

// Word 0 gives status 0, -1 gives 2 and anything else gives 1. The smallest int is there to show
// that a negative word other than -1 counts as a plain refusal.
void TestAbstractSocketItem::statusWords_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("status");
    QTest::newRow("accepted") << 0 << 0;
    QTest::newRow("busy") << -1 << 2;
    QTest::newRow("refused 5") << 5 << 1;
    QTest::newRow("refused min") << int(0x80000000) << 1;
}

void TestAbstractSocketItem::statusWords()
{
    QFETCH(int, word);
    QFETCH(int, status);
    FakePhoneAgent::Script script;
    script.statusWord = word;
    m_agent->setScript(script);

    AbstractSocketItem *item = open(*m_agent, CommandSocket);
    QTRY_COMPARE(item->initStatus(), status);
    // The agent deciphered exactly the packet the channel built.
    QCOMPARE(m_agent->session(0).initPacket, item->initParam()->bytes());
    QVERIFY(exitAndWaitDeleted(item));
}

// The status reply is 20 bytes long. Pairs such as 1+19 cut inside it, 16+4 ends exactly with it,
// and 19 leaves its last byte to arrive together with the payload.
void TestAbstractSocketItem::replyArrivesInAnySplit_data()
{
    QTest::addColumn<QList<int>>("split");
    QTest::newRow("whole") << QList<int>();
    QTest::newRow("1+19") << QList<int> { 1, 19 };
    QTest::newRow("7+13") << QList<int> { 7, 13 };
    QTest::newRow("16+4, payload apart") << QList<int> { 16, 4 };
    QTest::newRow("19+payload") << QList<int> { 19 };
    QTest::newRow("byte by byte") << QList<int> { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                  1, 1, 1, 1, 1, 1, 1, 1, 1, 3 };
}

void TestAbstractSocketItem::replyArrivesInAnySplit()
{
    QFETCH(QList<int>, split);
    FakePhoneAgent::Script script;
    script.replySplit = split;
    script.payloadWithReply = "hello phone";
    m_agent->setScript(script);

    AbstractSocketItem *item = open(*m_agent, ClipboardSocket);
    Probe probe(item);
    QTRY_COMPARE(item->initStatus(), 0);
    QTRY_VERIFY(m_agent->session(0).replied);
    // Gives the pieces time to arrive before reading begins, 110 ms for a split in two, so that
    // the payload is really being held when beginToRead is called.
    QTest::qWait(split.size() * 30 + 50);
    item->beginToRead();
    QTRY_COMPARE(probe.data(), QByteArray("hello phone"));
    QVERIFY(exitAndWaitDeleted(item));
}

// The agent is told to stall, so the test sends the reply itself. After 7 of 20 bytes the status
// must still be -1, meaning unknown; with the remaining 13 the word 5 is complete and gives status
// 1.
void TestAbstractSocketItem::statusOnlyAfterTheTwentiethByte()
{
    FakePhoneAgent::Script script;
    script.answer = FakePhoneAgent::Script::Stall;
    m_agent->setScript(script);

    AbstractSocketItem *item = open(*m_agent, PingSocket);
    QVERIFY(m_agent->waitForInitPacket(0));
    const QByteArray reply = m_agent->statusReply(0, 5);
    m_agent->sendRaw(0, reply.left(7));
    QTest::qWait(100);
    QCOMPARE(item->initStatus(), -1);
    m_agent->sendRaw(0, reply.mid(7));
    QTRY_COMPARE(item->initStatus(), 1);
    QVERIFY(exitAndWaitDeleted(item));
}

// Bytes that follow the status must wait for the owner, who may connect its receiver only after
// the status is known.
void TestAbstractSocketItem::payloadIsHeldUntilBeginToReadAndSliced()
{
    const QByteArray payload = pattern(10000);
    FakePhoneAgent::Script script;
    script.payloadWithReply = payload;
    m_agent->setScript(script);

    AbstractSocketItem *item = open(*m_agent, CommandSocket);
    Probe probe(item);
    QTRY_COMPARE(item->initStatus(), 0);
    QTRY_COMPARE(item->heldBytes(), 10000);
    QVERIFY(probe.pieceSizes().isEmpty());
    item->beginToRead();
    // Compared without waiting: beginToRead hands over everything held before it returns. 10000
    // bytes make two pieces of 4096 and one of 1808.
    QCOMPARE(probe.pieceSizes(), (QList<int> { 4096, 4096, 1808 }));
    QCOMPARE(probe.data(), payload);

    // From now on each piece goes straight on, never above 4096 bytes.
    m_agent->sendPayload(0, pattern(20000));
    QTRY_COMPARE(probe.data().size(), 30000);
    for (int size : probe.pieceSizes())
        QVERIFY(size <= 4096);
    // The second payload starts its pattern afresh, so it is compared on its own, from byte 10000
    // on.
    QCOMPARE(probe.data().mid(10000), pattern(20000));
    QVERIFY(exitAndWaitDeleted(item));
}

// In this kind only the status reply is enciphered. What follows it and what the channel writes
// travel as plain bytes, and the agent must have been told so by the init packet.
void TestAbstractSocketItem::kindsWithoutEncipherAllDecipherOnlyTheReply()
{
    FakePhoneAgent::Script script;
    script.payloadWithReply = "PONG";
    m_agent->setScript(script);

    AbstractSocketItem *item = open(*m_agent, PingSocket);
    Probe probe(item);
    QTRY_COMPARE(item->initStatus(), 0);
    item->beginToRead();
    QTRY_COMPARE(probe.data(), QByteArray("PONG"));
    QVERIFY(!m_agent->session(0).encryptAll);

    item->writeData("ping", 4, false);
    QVERIFY(m_agent->waitForReceived(0, 4));
    QCOMPARE(m_agent->session(0).received, QByteArray("ping"));
    QVERIFY(exitAndWaitDeleted(item));
}

// In this kind the data after the reply is enciphered too. The agent echoes what it deciphered, so
// equal text at both ends covers both directions, and two writes in a row show that the cipher
// state carries on from one to the next.
void TestAbstractSocketItem::encipheredStreamsBothWays()
{
    FakePhoneAgent::Script script;
    script.echo = true;
    m_agent->setScript(script);

    AbstractSocketItem *item = open(*m_agent, FileManagerSocket);
    Probe probe(item);
    QTRY_COMPARE(item->initStatus(), 0);
    item->beginToRead();
    item->writeData(std::string("first line\n"), false);
    item->writeData("second\n", 7, false);
    QTRY_COMPARE(probe.data(), QByteArray("first line\nsecond\n"));
    QCOMPARE(m_agent->session(0).received, QByteArray("first line\nsecond\n"));
    QVERIFY(exitAndWaitDeleted(item));
}

void TestAbstractSocketItem::orderlyCloseHandsOnBufferedBytesFirst()
{
    FakePhoneAgent::Script script;
    script.payloadWithReply = pattern(100);
    script.closeAfterReply = FakePhoneAgent::Script::Polite;
    m_agent->setScript(script);

    std::unique_ptr<Probe> probe;
    // The probe goes in through open because this agent may have replied and closed before open
    // returns, and a later probe would miss the events.
    AbstractSocketItem *item = open(*m_agent, VInputSocket, nullptr, &probe);
    // Nobody calls beginToRead: the close itself hands the bytes on.
    QTRY_COMPARE(probe->events(),
                 (QStringList { QStringLiteral("data 100"), QStringLiteral("disconnect 0") }));
    QCOMPARE(item->initStatus(), 0);
    QCOMPARE(probe->data(), pattern(100));
    QVERIFY(exitAndWaitDeleted(item));
}

// A reset must reach the owner as ECONNRESET, unlike an orderly close, which is reported as 0.
void TestAbstractSocketItem::abruptCloseReportsTheError()
{
    FakePhoneAgent::Script script;
    script.closeAfterReply = FakePhoneAgent::Script::Abrupt;
    m_agent->setScript(script);

    std::unique_ptr<Probe> probe;
    AbstractSocketItem *item = open(*m_agent, MessageSocket, nullptr, &probe);
    QTRY_COMPARE(probe->errors(), QList<int> { ECONNRESET });
    QVERIFY(exitAndWaitDeleted(item));
}

// In mode 1 the final pass is over when exitSocket returns, so its EBADF can be checked without
// waiting. The deletion itself is deferred, which is why the channel can still be asked for its
// status here.
void TestAbstractSocketItem::exitSocketIsIdempotentAndDeletes()
{
    AbstractSocketItem *item = open(*m_agent, CommandSocket);
    QTRY_COMPARE(item->initStatus(), 0);
    Probe probe(item);
    QPointer<AbstractSocketItem> guard(item);
    item->exitSocket();
    item->exitSocket();
    // The status stays as it was; the final pass reports the closed socket once.
    QCOMPARE(item->initStatus(), 0);
    QCOMPARE(probe.errors(), QList<int> { EBADF });
    QTRY_VERIFY(guard.isNull());
    QVERIFY(m_agent->waitForEnded(0));
}

void TestAbstractSocketItem::releasedAfterItsThreadEndedIsDeleted_data()
{
    QTest::addColumn<bool>("poolThread");
    QTest::addColumn<bool>("receiving");
    QTest::newRow("pool thread joined, receiving") << true << true;
    QTest::newRow("plain thread ended, never received") << false << false;
}

// No event loop can run for the channel's own thread any more, so a deletion left to that thread
// would never happen. The channel must be deleted all the same when exited from here.
void TestAbstractSocketItem::releasedAfterItsThreadEndedIsDeleted()
{
    QFETCH(bool, poolThread);
    QFETCH(bool, receiving);
    // The thread that made the channel is gone before its owner lets go, as a
    // pool thread that expired while its channel was still receiving.
    AbstractSocketItem *item = nullptr;
    const auto make = [&] {
        item = receiving ? open(*m_agent, CommandSocket)
                         : createSocket(CommandSocket, QStringLiteral("phone-0123456789"),
                                        QString::fromLatin1(m_agent->password()), QStringLiteral("127.0.0.1"),
                                        m_agent->port(), nullptr, QVariant());
    };
    if (poolThread) {
        // Local to this block, so the pool and its threads are gone before the channel is used
        // again.
        QThreadPool pool;
        pool.start(make);
        // Joins and ends the pool's threads.
        pool.waitForDone();
    } else {
        std::thread maker(make);
        maker.join();
    }
    QVERIFY(item);
    // The other row only creates its channel and never sends an init packet, so there would be no
    // status to wait for.
    if (receiving)
        QTRY_COMPARE(item->initStatus(), 0);
    QVERIFY(exitAndWaitDeleted(item));
}

// A connection that cannot succeed must be reported when that is known, not when the wait runs
// out: up to 30 seconds are allowed, yet all has to be over within 5.
void TestAbstractSocketItem::refusedAndUnresolvableReportAtOnce()
{
    QElapsedTimer timer;
    timer.start();
    AbstractSocketItem *refused
        = createSocket(CommandSocket, QStringLiteral("phone-01"), QStringLiteral("t"),
                       QStringLiteral("127.0.0.1"), FakePhoneAgent::refusingPort(), nullptr, QVariant());
    Probe refusedProbe(refused);
    QVERIFY(!refused->isSocketConnected(30));
    QCOMPARE(refusedProbe.connected(), QList<bool> { false });
    QVERIFY(timer.elapsed() < 5000);

    AbstractSocketItem *nowhere = createSocket(CommandSocket, QStringLiteral("phone-01"), QStringLiteral("t"),
                                               QString(), 80, nullptr, QVariant());
    // Without a descriptor the channel counts as refused from the start, with status 1 and not -1.
    // Waiting for it and writing to it must then return promptly.
    QCOMPARE(nowhere->socketDescriptor(), -1);
    QCOMPARE(nowhere->initStatus(), 1);
    QVERIFY(!nowhere->isSocketConnected(30));
    nowhere->writeData("x", 1, true);
    QVERIFY(timer.elapsed() < 5000);

    QVERIFY(exitAndWaitDeleted(refused));
    QVERIFY(exitAndWaitDeleted(nowhere));
}

// Silence from the agent is no refusal: with the init packet delivered and no reply, the status
// stays -1.
void TestAbstractSocketItem::stalledAgentLeavesStatusUnknown()
{
    FakePhoneAgent::Script script;
    script.answer = FakePhoneAgent::Script::Stall;
    m_agent->setScript(script);
    AbstractSocketItem *item = open(*m_agent, HostCmdSocket);
    QVERIFY(m_agent->waitForInitPacket(0));
    QTest::qWait(150);
    QCOMPARE(item->initStatus(), -1);
    QVERIFY(exitAndWaitDeleted(item));
}

void TestAbstractSocketItem::waitSocketConnectedReportsThroughTheEventLoop()
{
    AbstractSocketItem *item
        = createSocket(QueryNowSocket, QStringLiteral("phone-01"), QString::fromLatin1(m_agent->password()),
                       QStringLiteral("127.0.0.1"), m_agent->port(), nullptr, QVariant());
    Probe probe(item);
    item->waitSocketConnected(-1);
    // No events have been processed since the call, so nothing may have been reported yet. The
    // result comes once QTRY_COMPARE runs the event loop.
    QCOMPARE(probe.connected(), QList<bool>());
    QTRY_COMPARE(probe.connected(), QList<bool> { true });
    QVERIFY(item->isConnected());
    item->sendInitParam();
    QTRY_COMPARE(item->initStatus(), 0);
    QVERIFY(exitAndWaitDeleted(item));
}

// The argument is in seconds and the result in milliseconds. Any negative value stands for the
// default, so 3 gives 3000 while -1 and -7 both give 180000.
void TestAbstractSocketItem::connectWaitDefaultsTo180Seconds()
{
    QCOMPARE(AbstractSocketItem::connectWaitMsecs(-7), 180000);
    QCOMPARE(AbstractSocketItem::connectWaitMsecs(-1), 180000);
    QCOMPARE(AbstractSocketItem::connectWaitMsecs(3), 3000);
}

// The listener leaves connection attempts pending, so only the time limit or an exit can end the
// wait.
void TestAbstractSocketItem::stalledConnectTimesOutAndFreesItsPoolThread()
{
    StallingListener listener;
    QVERIFY(listener.port() != 0);
    auto stalled = [&] {
        return createSocket(CommandSocket, QStringLiteral("phone-01"), QStringLiteral("t"),
                            QStringLiteral("127.0.0.1"), listener.port(), nullptr, QVariant());
    };
    AbstractSocketItem *item = stalled();
    Probe probe(item);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!item->isSocketConnected(1));
    // Slightly below the full second, to allow for timer rounding while still telling a timeout
    // from an early failure.
    QVERIFY(timer.elapsed() >= 900);
    QCOMPARE(probe.connected(), QList<bool> { false });
    QCOMPARE(item->initStatus(), -1);
    QVERIFY(exitAndWaitDeleted(item));

    // A pool wait of 180 s ends soon after its channel is exited.
    QThreadPool *pool = QThreadPool::globalInstance();
    // The global pool is shared, so the counts are compared with what was running before.
    const int busyBefore = pool->activeThreadCount();
    AbstractSocketItem *waiting = stalled();
    waiting->waitSocketConnected(-1);
    QTRY_COMPARE(pool->activeThreadCount(), busyBefore + 1);
    QVERIFY(exitAndWaitDeleted(waiting));
    // The wait was for 180 seconds; the thread must come back within the much shorter reply time
    // because its channel was exited.
    QTRY_COMPARE_WITH_TIMEOUT(pool->activeThreadCount(), busyBefore, TestWaits::reply);
}

// In mode 0 a channel receives in a loop of its own and joins no group. It keeps the mode it was
// opened with, so setting the manager back to 1 at once does not disturb it and leaves later tests
// unaffected.
void TestAbstractSocketItem::modeZeroLoopWorksAndSurvivesTheSwitch()
{
    FakePhoneAgent::Script script;
    script.echo = true;
    script.payloadWithReply = "early";
    m_agent->setScript(script);

    AbstractSocketItemManager::get()->init(0);
    AbstractSocketItem *looped = open(*m_agent, ConfigSocket);
    AbstractSocketItemManager::get()->init(1);
    QCOMPARE(looped->receiveMode(), 0);
    Probe probe(looped);
    QTRY_COMPARE(looped->initStatus(), 0);
    QVERIFY(!AbstractSocketItemManager::get()->findGroup(looped));
    // Leaves time for "early" to arrive and be held. It must then come out ahead of the echoed
    // "again".
    QTest::qWait(50);
    looped->beginToRead();
    looped->writeData("again", 5, false);
    QTRY_COMPARE(probe.data(), QByteArray("earlyagain"));

    // An orderly close in mode 0 is reported once everything has been handed on.
    m_agent->closeSession(0, false);
    QTRY_COMPARE(probe.events().last(), QStringLiteral("disconnect 0"));
    QVERIFY(exitAndWaitDeleted(looped));

    // A mode-0 channel exited while its loop still waits for data.
    AbstractSocketItemManager::get()->init(0);
    AbstractSocketItem *idle = open(*m_agent, ConfigSocket);
    AbstractSocketItemManager::get()->init(1);
    QTRY_COMPARE(idle->initStatus(), 0);
    QVERIFY(exitAndWaitDeleted(idle));
}

// In mode 2 a group receives the channel, as in mode 1, but exitSocket leaves the last pass to the
// group's thread. The EBADF therefore arrives later and from another thread.
void TestAbstractSocketItem::otherModesLeaveTheFinalPassToTheGroup()
{
    AbstractSocketItemManager::get()->init(2);
    AbstractSocketItem *item = open(*m_agent, CommandSocket);
    AbstractSocketItemManager::get()->init(1);
    QTRY_COMPARE(item->initStatus(), 0);
    QVERIFY(AbstractSocketItemManager::get()->findGroup(item));
    Probe probe(item);
    // Atomic because the lambda writes it on the thread that emits the signal, while the test
    // reads it here.
    std::atomic<QThread *> reporter { nullptr };
    connect(
        item, &AbstractSocketItem::onDisconnectFromServer, item, [&] { reporter = QThread::currentThread(); },
        Qt::DirectConnection);
    QPointer<AbstractSocketItem> guard(item);
    item->exitSocket();
    QTRY_COMPARE(probe.errors(), QList<int> { EBADF });
    QVERIFY(reporter.load() != QThread::currentThread());
    QTRY_VERIFY(guard.isNull());
}

// Deleting a parent destroys the channel directly, without exitSocket. The destructor has to stop
// the receiving by itself, in a group as well as in the channel's own loop.
void TestAbstractSocketItem::destroyedThroughItsParentWhileReceiving()
{
    FakePhoneAgent::Script script;
    script.echo = true;
    m_agent->setScript(script);
    for (int mode : { 1, 0 }) {
        AbstractSocketItemManager::get()->init(mode);
        auto *parent = new QObject;
        AbstractSocketItem *item = open(*m_agent, CommandSocket, parent);
        AbstractSocketItemManager::get()->init(1);
        QTRY_COMPARE(item->initStatus(), 0);
        item->beginToRead();
        // 20 writes of 3000 bytes have 60000 bytes echoed back, so data is still likely to be on
        // its way when the parent is deleted.
        for (int i = 0; i < 20; ++i)
            item->writeData(pattern(3000).constData(), 3000, false);
        delete parent;
        QVERIFY(!AbstractSocketItemManager::get()->findGroup(item));
    }

    // A mode-0 loop that waits for its owner to read after the agent closed.
    script.echo = false;
    script.payloadWithReply = "unread";
    script.closeAfterReply = FakePhoneAgent::Script::Polite;
    m_agent->setScript(script);
    AbstractSocketItemManager::get()->init(0);
    auto *parent = new QObject;
    AbstractSocketItem *item = open(*m_agent, CommandSocket, parent);
    AbstractSocketItemManager::get()->init(1);
    QTRY_COMPARE(item->initStatus(), 0);
    // The agent has already served the two channels above, so the newest session is the last
    // index, not 0.
    QVERIFY(m_agent->waitForEnded(m_agent->sessionCount() - 1));
    QElapsedTimer timer;
    timer.start();
    delete parent;
    // The loop is waiting for a beginToRead that never comes; the destructor must wake it instead
    // of waiting with it.
    QVERIFY(timer.elapsed() < TestWaits::reply);
}

// An fd_set as used by select holds descriptors below 1024 only, so channels have to wait for data
// in some other way.
void TestAbstractSocketItem::descriptorsAbove1024Work()
{
    rlimit limit {};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &limit) == 0);
    // Leaves room above the filler for the sockets that the channel and the agent open.
    if (limit.rlim_cur < 1200)
        QSKIP("the descriptor limit is below 1200");
    QList<int> filler;
    // The system hands out the lowest free descriptor, so once one has reached 1100 the channel's
    // socket lands above 1024.
    while (filler.isEmpty() || filler.last() < 1100) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        filler << fd;
    }

    FakePhoneAgent::Script script;
    script.echo = true;
    m_agent->setScript(script);
    AbstractSocketItem *item = open(*m_agent, CommandSocket);
    QVERIFY(item->socketDescriptor() > 1024);
    Probe probe(item);
    QTRY_COMPARE(item->initStatus(), 0);
    item->beginToRead();
    item->writeData("high", 4, false);
    QTRY_COMPARE(probe.data(), QByteArray("high"));
    QVERIFY(exitAndWaitDeleted(item));
    for (int fd : qAsConst(filler))
        ::close(fd);
}

void TestAbstractSocketItem::smallWritesGoOutAtOnce()
{
    // An input line must not wait for the acknowledgement of the one before.
    AbstractSocketItem *item = open(*m_agent, VInputSocket);
    QVERIFY(item);
    int on = 0;
    socklen_t size = sizeof on;
    // Asked while the channel still owns its descriptor. The answers are checked after the exit,
    // so a failed check leaves no channel behind.
    const int asked = ::getsockopt(item->socketDescriptor(), IPPROTO_TCP, TCP_NODELAY, &on, &size);
    QVERIFY(exitAndWaitDeleted(item));
    QCOMPARE(asked, 0);
    QVERIFY(on != 0);
}

QTEST_GUILESS_MAIN(TestAbstractSocketItem)
#include "tst_abstractsocketitem.moc"
