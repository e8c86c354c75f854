#include "channels/AbstractSocketGroup.h"
#include "channels/AbstractSocketItem.h"
#include "channels/AbstractSocketItemManager.h"
#include "channels/SocketFactory.h"

#include "FakePhoneAgent.h"
#include "TestWaits.h"

#include <QtTest>

#include <atomic>
#include <random>
#include <thread>

// A channel's end against the end of the thread that made it: the receive
// group lets go of an exited channel at any moment, also while that thread
// is ending, and the owner may exit it from inside one of its own signals.
namespace {

AbstractSocketItem *ownerThreadsChannel(const FakePhoneAgent &agent)
{
    AbstractSocketItem *item
        = createSocket(CommandSocket, QStringLiteral("phone-0123456789"), QString::fromLatin1(agent.password()),
                       QStringLiteral("127.0.0.1"), agent.port(), nullptr, QVariant());
    if (item && item->isSocketConnected(TestWaits::channelLinked / 1000))
        item->sendInitParam();
    return item;
}

bool ownerThreadsWaitFor(const std::function<bool()> &done, int msecs = TestWaits::reply)
{
    QDeadlineTimer deadline(msecs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

} // namespace

class TestChannelOwnerThreads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void ownerThreadsEndWhileTheirGroupDropsTheChannels();
    void exitedInsideItsOwnSignalOutlivesTheSignal();
};

void TestChannelOwnerThreads::initTestCase()
{
    AbstractSocketItemManager::get()->init(1);
}

void TestChannelOwnerThreads::ownerThreadsEndWhileTheirGroupDropsTheChannels()
{
    // Each owner exits its channel and ends as soon as the channel is gone,
    // flushing deferred deletes meanwhile, as a phone window's channel
    // service does, or at once: the group's hand-over of the delete meets
    // the owner's end.
    FakePhoneAgent agent;
    // A channel that keeps talking keeps the group's rounds short, so that
    // drops come at every moment of the owners' ends.
    FakePhoneAgent::Script chatty;
    chatty.echo = true;
    agent.setScript(chatty);
    AbstractSocketItem *talker = ownerThreadsChannel(agent);
    QVERIFY(talker);
    QTRY_COMPARE(talker->initStatus(), 0);
    talker->beginToRead();
    std::atomic<bool> talking { true };
    std::thread chatter([&] {
        while (talking) {
            talker->writeData("x", 1, false);
            QThread::usleep(300);
        }
    });

    constexpr int Rounds = 40;
    constexpr int Owners = 8;
    std::atomic<int> made { 0 };
    std::atomic<int> gone { 0 };
    std::atomic<int> lost { 0 };
    for (int round = 0; round < Rounds; ++round) {
        QList<QThread *> owners;
        for (int k = 0; k < Owners; ++k) {
            owners << QThread::create([&, round, k] {
                AbstractSocketItem *item = ownerThreadsChannel(agent);
                if (!item || !ownerThreadsWaitFor([item] { return item->initStatus() == 0; })) {
                    ++lost;
                    return;
                }
                ++made;
                QPointer<AbstractSocketItem> guard(item);
                QObject::connect(item, &QObject::destroyed, [&] { ++gone; });
                std::mt19937 jitter(unsigned(round * Owners + k));
                QThread::usleep(std::uniform_int_distribution<unsigned>(0, 3000)(jitter));
                item->exitSocket();
                // Every other owner ends at once, its channel most likely
                // still in the group, as a service thread that gave up
                // waiting does.
                if (k % 2)
                    return;
                QDeadlineTimer deadline(TestWaits::reply);
                while (guard && !deadline.hasExpired())
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            });
            owners.last()->start();
        }
        for (QThread *owner : qAsConst(owners)) {
            QVERIFY(owner->wait(TestWaits::batchDone));
            delete owner;
        }
    }
    talking = false;
    chatter.join();
    QPointer<AbstractSocketItem> talkerGuard(talker);
    talker->exitSocket();
    QTRY_VERIFY(talkerGuard.isNull());

    QCOMPARE(lost.load(), 0);
    QCOMPARE(made.load(), Rounds * Owners);
    QTRY_COMPARE(gone.load(), made.load());
}

void TestChannelOwnerThreads::exitedInsideItsOwnSignalOutlivesTheSignal()
{
    // The thread that made the channel has ended, so nothing waits for an
    // event loop: the group's drop would delete at once. The owner exits it
    // from a handler while beginToRead still has pieces to hand on.
    FakePhoneAgent agent;
    FakePhoneAgent::Script script;
    script.payloadWithReply = QByteArray(3 * 4096 + 100, 'p');
    agent.setScript(script);
    // Keeps the group going round once the channel has left it.
    AbstractSocketItem *keeper = ownerThreadsChannel(agent);
    QVERIFY(keeper);
    AbstractSocketItem *item = nullptr;
    std::thread maker([&] { item = ownerThreadsChannel(agent); });
    maker.join();
    QVERIFY(item);
    QTRY_COMPARE(item->heldBytes(), 3 * 4096 + 100);
    AbstractSocketGroup *group = AbstractSocketItemManager::get()->findGroup(item);
    QVERIFY(group);
    QCOMPARE(AbstractSocketItemManager::get()->findGroup(keeper), group);

    QPointer<AbstractSocketItem> guard(item);
    int pieces = 0;
    bool droppedMeanwhile = false;
    bool aliveAfterTheDrop = false;
    connect(
        item, &AbstractSocketItem::onDataReceived, item,
        [&](const QByteArray &) {
            if (++pieces != 1)
                return;
            item->exitSocket();
            // The group lets go and ends the round it did so in.
            droppedMeanwhile = ownerThreadsWaitFor([&] { return !AbstractSocketItemManager::get()->findGroup(item); });
            const quint64 round = group->rounds();
            ownerThreadsWaitFor([&] { return group->rounds() > round + 1; });
            aliveAfterTheDrop = !guard.isNull();
        },
        Qt::DirectConnection);
    item->beginToRead();
    QVERIFY(droppedMeanwhile);
    QVERIFY(aliveAfterTheDrop);
    QCOMPARE(pieces, 4);
    QTRY_VERIFY(guard.isNull());

    QPointer<AbstractSocketItem> keeperGuard(keeper);
    keeper->exitSocket();
    QTRY_VERIFY(keeperGuard.isNull());
}

QTEST_GUILESS_MAIN(TestChannelOwnerThreads)
#include "tst_channelownerthreads.moc"
