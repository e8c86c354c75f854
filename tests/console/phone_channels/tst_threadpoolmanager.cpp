/*
 * Steps the countdown service by hand and fills the phone channels' thread pools to see what they
 * run, queue and drop. The timer tests arm countdowns and call onTimeout themselves, so their
 * results do not hang on real time. The pool tests park runnables on a semaphore until each thread
 * is taken, then check which queued ones live on after a further start or a logout message. The
 * manager and the timers are singletons shared by the tests, so each test drains its pools and
 * leaves no countdown armed.
 */
#include "bus/MessageCenter.h"
#include "phone_channels/BaseRunnable.h"
#include "phone_channels/ThreadPoolManager.h"
#include "phone_channels/TimerManager.h"
#include "TestWaits.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// Blocks its pool thread until released.
class BlockingRunnable : public BaseRunnable
{
public:
    // Neither semaphore is owned: both must outlive the run. A null started means that nobody
    // counts this start.
    BlockingRunnable(int pool, QSemaphore *gate, QSemaphore *started)
        : m_gate(gate)
        , m_started(started)
    {
        setPoolIndex(pool);
    }
    void run() override
    {
        // Released before blocking, so a test that has acquired one permit per runnable knows that
        // each of them holds a thread.
        if (m_started)
            m_started->release();
        m_gate->acquire();
    }

private:
    QSemaphore *m_gate;
    QSemaphore *m_started;
};

// Keeps each id its onTimeout signal brings and counts those equal to its own timeoutId, which
// shows both that ids of others arrive and that they can be told apart.
class TimeoutListener : public BaseRunnable
{
public:
    TimeoutListener()
    {
        // A direct connection runs the lambda inside the emission, so the counts are ready as soon
        // as the test's tick returns, with no event loop needed.
        connect(this, &BaseRunnable::onTimeout, this, [this](qint64 id) {
            heard << id;
            if (id == timeoutId())
                ++own;
        }, Qt::DirectConnection);
    }
    void run() override {}
    QList<qint64> heard;
    int own = 0;
};
} // namespace

class ThreadPoolManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The first request may start on any thread: the manager it makes
        // belongs to the GUI thread all the same, where logout reaches it.
        std::unique_ptr<QThread> first(QThread::create([] { ThreadPoolManager::getInstance(); }));
        first->start();
        // The creating thread has ended here. A manager still belonging to it would never get
        // queued events.
        QVERIFY(first->wait(TestWaits::reply));
        QCOMPARE(ThreadPoolManager::getInstance()->thread(), QThread::currentThread());
        // Ticks come from the tests only.
        TimerManager::getInstance()->setTickInterval(3600 * 1000);
    }

    // A count of 3 stays silent for two ticks, fires on the third and is gone by the fourth. The
    // second countdown is removed one tick before its end and must not show up.
    void countdownFiresOnItsTick()
    {
        TimerManager *timers = TimerManager::getInstance();
        QSignalSpy spy(timers, &TimerManager::sig_timeout);
        const qint64 three = timers->addTimer(3);
        const qint64 removed = timers->addTimer(3);
        timers->onTimeout();
        timers->onTimeout();
        timers->removeTimer(removed);
        QCOMPARE(spy.count(), 0);
        timers->onTimeout();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toLongLong(), three);
        timers->onTimeout();
        QCOMPARE(spy.count(), 1);
    }

    // Counts of 1, 0 and -4 all end on the next tick. Ids grow with each addTimer, so highest
    // first means the reverse of the order of arming.
    void shortCountdownsFireNextTickHighestFirst()
    {
        TimerManager *timers = TimerManager::getInstance();
        QSignalSpy spy(timers, &TimerManager::sig_timeout);
        const qint64 one = timers->addTimer(1);
        const qint64 zero = timers->addTimer(0);
        const qint64 negative = timers->addTimer(-4);
        QVERIFY(zero > one && negative > zero);
        timers->onTimeout();
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0).at(0).toLongLong(), negative);
        QCOMPARE(spy.at(1).at(0).toLongLong(), zero);
        QCOMPARE(spy.at(2).at(0).toLongLong(), one);
    }

    // Adds a countdown while the tick is still reporting. The new one must survive that tick,
    // although its count is 1; the check on rearmed keeps the lambda from arming more than once.
    void receiverMayArmFromItsReaction()
    {
        TimerManager *timers = TimerManager::getInstance();
        qint64 rearmed = -1;
        auto c = connect(timers, &TimerManager::sig_timeout, this, [&](qint64) {
            if (rearmed < 0)
                rearmed = timers->addTimer(1);
        });
        timers->addTimer(0);
        timers->onTimeout();
        // The lambda holds a local by reference while its context object lives on, so it must not
        // hear later ticks.
        disconnect(c);
        QVERIFY(timers->isArmed(rearmed));
        timers->removeTimer(rearmed);
    }

    // With two countdowns ending on one tick, each listener hears both ids but finds its own just
    // once. Cancelling before the tick leaves that count at 1.
    void eachRunnableReactsToItsOwnId()
    {
        TimeoutListener a, b;
        a.setAutoDelete(false);
        b.setAutoDelete(false);
        a.setTimeout(0);
        b.setTimeout(0);
        TimerManager::getInstance()->onTimeout();
        QCOMPARE(a.heard.size(), 2);
        QCOMPARE(b.heard.size(), 2);
        QCOMPARE(a.own, 1);
        QCOMPARE(b.own, 1);

        a.setTimeout(0);
        a.cancelTimeout();
        TimerManager::getInstance()->onTimeout();
        QCOMPARE(a.own, 1);
        b.cancelTimeout(); // already expired: nothing
    }

    void deletedRunnableIsNotAlive()
    {
        auto *runnable = new TimeoutListener();
        QVERIFY(BaseRunnable::isAlive(runnable));
        QSemaphore done;
        // QObject's destructor emits destroyed after the derived destructors have run, so isAlive
        // is asked about a pointer that no longer has an object behind it.
        QObject::connect(runnable, &QObject::destroyed, [&done] { done.release(); });
        ThreadPoolManager::getInstance()->start(runnable, 0);
        QVERIFY(done.tryAcquire(1, TestWaits::reply));
        QVERIFY(!BaseRunnable::isAlive(runnable));
        ThreadPoolManager::getInstance()->start(nullptr, 0);
        QVERIFY(!ThreadPoolManager::getInstance()->tryStart(nullptr));
    }

    // Uses 80 runnables to occupy the threads, 159 to queue and one more to trigger the drop,
    // which takes that last one too.
    void busyDownloadPoolDropsItsQueueOnThe160thStart()
    {
        ThreadPoolManager *manager = ThreadPoolManager::getInstance();
        QThreadPool *pool = manager->pool(ThreadPoolManager::DownloadPool);
        QCOMPARE(pool->maxThreadCount(), 80);
        QCOMPARE(manager->pool(2)->maxThreadCount(), 40);
        QSemaphore gate, started;
        for (int i = 0; i < 80; ++i)
            manager->start(new BlockingRunnable(4, &gate, &started));
        QVERIFY(started.tryAcquire(80, TestWaits::batchDone));

        // Only the 159 first queue, and a start with room resets the series;
        // here there is none, so the 160th drops everything queued.
        QList<BlockingRunnable *> queued;
        for (int i = 0; i < 159; ++i) {
            queued << new BlockingRunnable(4, &gate, nullptr);
            manager->start(queued.last());
        }
        QCOMPARE(pool->activeThreadCount(), 80);
        for (BlockingRunnable *r : qAsConst(queued))
            QVERIFY(BaseRunnable::isAlive(r));
        queued << new BlockingRunnable(4, &gate, nullptr);
        manager->start(queued.last());
        for (BlockingRunnable *r : qAsConst(queued))
            QVERIFY(!BaseRunnable::isAlive(r));
        // One permit for each running runnable is enough, as the dropped ones never reach the
        // gate.
        gate.release(80);
        QVERIFY(pool->waitForDone(TestWaits::reply));
    }

    void logoutEmptiesEveryQueue()
    {
        ThreadPoolManager *manager = ThreadPoolManager::getInstance();
        QSemaphore gate, started;
        QList<BlockingRunnable *> queued;
        for (int pool : {2, 10}) {
            for (int i = 0; i < 40; ++i)
                manager->start(new BlockingRunnable(pool, &gate, &started));
        }
        QVERIFY(started.tryAcquire(80, TestWaits::batchDone));
        for (int pool : {2, 10}) {
            for (int i = 0; i < 3; ++i) {
                // Queued runnables also get started: had one of them run, the final count of
                // permits would not be 0.
                auto *r = new BlockingRunnable(pool, &gate, &started);
                queued << r;
                manager->start(r);
            }
        }
        MessageCenter::defaultCenter()->postModuleMessage("USER_LOGOUT", nullptr);
        for (BlockingRunnable *r : qAsConst(queued))
            QVERIFY(!BaseRunnable::isAlive(r));
        // Logout drops what waits but leaves running work alone, so all 40 threads are still busy.
        QCOMPARE(manager->pool(2)->activeThreadCount(), 40);
        gate.release(80);
        QVERIFY(manager->pool(2)->waitForDone(TestWaits::reply));
        QVERIFY(manager->pool(10)->waitForDone(TestWaits::reply));
        QCOMPARE(started.available(), 0);
    }
};

QTEST_GUILESS_MAIN(ThreadPoolManagerTest)
#include "tst_threadpoolmanager.moc"
