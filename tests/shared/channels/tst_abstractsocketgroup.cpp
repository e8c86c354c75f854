/*
 * Checks how channels are spread over receiving groups and how they leave them again. The manager
 * puts a new channel into a group with room, up to 64 in each, and opens another group when none
 * has any; exitSocket takes the channel out and leads to its deletion. The tests cover the limit
 * and the reuse of places, a group without channels, and many threads creating and exiting
 * channels at once. The manager is shared by all tests, so its groups outlive the test that caused
 * them.
 */
#include "channels/AbstractSocketGroup.h"
#include "channels/AbstractSocketItem.h"
#include "channels/AbstractSocketItemManager.h"
#include "channels/SocketFactory.h"

#include "FakePhoneAgent.h"
#include "TestWaits.h"

#include <QtTest>

#include <atomic>

namespace {

// Returns the channel whether or not the connection came about; callers notice a failure through
// counts or status. The wait constant is in milliseconds and isSocketConnected takes seconds,
// hence the division.
AbstractSocketItem *connectedChannel(const FakePhoneAgent &agent, SocketType kind = CommandSocket)
{
    AbstractSocketItem *item
        = createSocket(kind, QStringLiteral("phone-0123456789"), QString::fromLatin1(agent.password()),
                       QStringLiteral("127.0.0.1"), agent.port(), nullptr, QVariant());
    item->isSocketConnected(TestWaits::channelLinked / 1000);
    return item;
}

// Polls until every channel is gone or the deadline passes. QPointer turns null when its object is
// destroyed, so the list must be filled before the channels are exited.
bool waitDeleted(const QList<QPointer<AbstractSocketItem>> &items)
{
    QDeadlineTimer deadline(TestWaits::reply);
    for (;;) {
        // Deferred deletions normally wait for an event loop, and none runs here, so those posted
        // for this thread's objects are carried out by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bool all = true;
        for (const auto &item : items)
            all = all && item.isNull();
        if (all)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
}

} // namespace

class TestAbstractSocketGroup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sixtyFifthChannelStartsASecondGroupAndPlacesAreReused();
    void emptyGroupSleeps();
    void channelsCreatedAndExitedFromManyThreads();

private:
    FakePhoneAgent m_agent;
};

void TestAbstractSocketGroup::initTestCase()
{
    // Mode 1 has the channels received by groups. It has to be set before the first channel is
    // made, and no group exists until then.
    AbstractSocketItemManager::get()->init(1);
    QCOMPARE(AbstractSocketItemManager::get()->groups().size(), 0);
}

// Fills one group with 64 channels, sees the 65th open a second, then frees a place in the first
// and expects the next channel to take it.
void TestAbstractSocketGroup::sixtyFifthChannelStartsASecondGroupAndPlacesAreReused()
{
    AbstractSocketItemManager *manager = AbstractSocketItemManager::get();
    QList<AbstractSocketItem *> items;
    for (int i = 0; i < 64; ++i)
        items << connectedChannel(m_agent);
    QCOMPARE(manager->groups().size(), 1);
    AbstractSocketGroup *first = manager->groups().at(0);
    QCOMPARE(first->count(), 64);

    AbstractSocketItem *overflow = connectedChannel(m_agent);
    QCOMPARE(manager->groups().size(), 2);
    AbstractSocketGroup *second = manager->groups().at(1);
    QCOMPARE(manager->findGroup(overflow), second);

    // Adding again changes nothing; removing what no group holds does nothing.
    manager->addSocket(items.at(3));
    QCOMPARE(first->count(), 64);
    // Any address that no group holds will do. The object is not a channel, so the pointer may be
    // compared but not followed.
    manager->removeSocket(reinterpret_cast<AbstractSocketItem *>(&m_agent));
    QCOMPARE(first->count(), 64);

    // The channels receive in their group: each gets its status.
    for (AbstractSocketItem *item : qAsConst(items))
        item->sendInitParam();
    for (AbstractSocketItem *item : qAsConst(items))
        QTRY_COMPARE(item->initStatus(), 0);

    QPointer<AbstractSocketItem> gone(items.takeFirst());
    gone->exitSocket();
    QVERIFY(waitDeleted({ gone }));
    QCOMPARE(first->count(), 63);
    AbstractSocketItem *next = connectedChannel(m_agent);
    // The first group is down to 63, and the second, with one channel, has room as well; the free
    // place in the earlier group is the one used.
    QCOMPARE(manager->findGroup(next), first);

    QList<QPointer<AbstractSocketItem>> all;
    for (AbstractSocketItem *item : qAsConst(items) + QList<AbstractSocketItem *> { overflow, next }) {
        all << item;
        item->exitSocket();
    }
    QVERIFY(waitDeleted(all));
    QCOMPARE(first->count(), 0);
    QCOMPARE(second->count(), 0);
}

// A group without channels must stop making passes and not go on polling.
void TestAbstractSocketGroup::emptyGroupSleeps()
{
    AbstractSocketItem *item = connectedChannel(m_agent);
    AbstractSocketGroup *group = AbstractSocketItemManager::get()->findGroup(item);
    QVERIFY(group);
    QPointer<AbstractSocketItem> guard(item);
    item->exitSocket();
    QVERIFY(waitDeleted({ guard }));
    // Lets the group finish the pass in which it lost its channel, so that this pass is not
    // counted below.
    QTest::qWait(50);
    const quint64 rounds = group->rounds();
    QTest::qWait(300);
    QCOMPARE(group->rounds(), rounds);
}

void TestAbstractSocketGroup::channelsCreatedAndExitedFromManyThreads()
{
    // The agent keeps the channels busy while their owners exit them, and
    // closes some itself, so group passes, final passes and removals meet.
    FakePhoneAgent busy("busy-token");
    FakePhoneAgent::Script script;
    script.echo = true;
    script.payloadWithReply = QByteArray(6000, 'p');
    script.streamAfterReply = QByteArray(50000, 's');
    busy.setScript(script);
    FakePhoneAgent closing("busy-token");
    // The same script with a close added: this agent sends reply and stream, then ends the
    // connection itself.
    script.closeAfterReply = FakePhoneAgent::Script::Polite;
    closing.setScript(script);

    constexpr int Threads = 8;
    constexpr int Rounds = 6;
    constexpr int PerRound = 5;
    std::atomic<int> created { 0 };
    std::atomic<int> destroyed { 0 };
    std::atomic<int> received { 0 };
    QList<QThread *> threads;
    for (int t = 0; t < Threads; ++t) {
        threads << QThread::create([&, t] {
            for (int round = 0; round < Rounds; ++round) {
                QList<AbstractSocketItem *> items;
                for (int k = 0; k < PerRound; ++k) {
                    // Mixes both agents within a round. In round 0, thread 0 gets the closing
                    // agent for k 0 and 3 and the busy one for the rest.
                    const FakePhoneAgent &agent = (round + t + k) % 3 == 0 ? closing : busy;
                    AbstractSocketItem *item = connectedChannel(agent, k % 2 ? CommandSocket : PingSocket);
                    ++created;
                    QObject::connect(item, &QObject::destroyed, [&] { ++destroyed; });
                    // A slow receiver keeps its group busy in a pass while
                    // other owners exit their channels.
                    QObject::connect(
                        item, &AbstractSocketItem::onDataReceived, item,
                        [&](const QByteArray &data) {
                            // Runs on whichever thread delivers the data because the connection is
                            // direct, so the total has to be atomic.
                            received += data.size();
                            QThread::usleep(300);
                        },
                        Qt::DirectConnection);
                    item->sendInitParam();
                    items << item;
                }
                for (int k = 0; k < PerRound; ++k) {
                    AbstractSocketItem *item = items.at(k);
                    // Some owners exit before the reply, some right after it,
                    // some while data is still streaming in.
                    const int style = (round * 7 + t + k) % 3;
                    QDeadlineTimer deadline(TestWaits::reply);
                    while (style > 0 && item->initStatus() == -1 && !deadline.hasExpired())
                        QThread::msleep(1);
                    if (style == 2) {
                        item->beginToRead();
                        item->writeData("echo me", 7, false);
                    }
                }
                QThread::msleep(round % 3);
                for (AbstractSocketItem *item : qAsConst(items)) {
                    item->exitSocket();
                    // These threads run no event loop, so each has to carry out the deferred
                    // deletions of its own channels.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                }
            }
            QDeadlineTimer deadline(TestWaits::reply);
            // Both totals cover all threads. A thread must stay until its channels are gone, since
            // nobody else can run deletions posted to it.
            while (destroyed < created && !deadline.hasExpired()) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QThread::msleep(2);
            }
        });
        threads.last()->start();
    }
    for (QThread *thread : qAsConst(threads)) {
        QVERIFY(thread->wait(TestWaits::batchDone));
        delete thread;
    }
    // 8 threads with 6 rounds of 5 channels make 240, and each must have been destroyed.
    QCOMPARE(created.load(), Threads * Rounds * PerRound);
    QCOMPARE(destroyed.load(), created.load());
    QVERIFY(received.load() > 0);
    for (AbstractSocketGroup *group : AbstractSocketItemManager::get()->groups())
        QTRY_COMPARE(group->count(), 0);
}

QTEST_GUILESS_MAIN(TestAbstractSocketGroup)
#include "tst_abstractsocketgroup.moc"
