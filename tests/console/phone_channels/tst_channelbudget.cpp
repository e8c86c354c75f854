#include "FakePhoneAgent.h"
#include "TempAppFolder.h"

#include "phone_channels/BaseRunnable.h"
#include "phone_channels/ChannelBudget.h"
#include "phone_channels/SocketService.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_channels/ThreadPoolManager.h"
#include "platform/DescriptorLimit.h"
#include "TestWaits.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QtTest>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

// The engine's share of descriptors as the rest of the process takes and
// gives back its own (local peers, process watches, files): the process's
// limit is lowered to a few hundred past what it holds, and descriptors are
// held the way other parts of the console would hold them.
namespace {
const QByteArray kBudgetFailure("Not receive complete result or not init success");
const QByteArray kBudgetResultEnd("## RESULT END ##\n");
// Descriptors the process may open past those it holds at the start.
constexpr int kBudgetHeadroom = 300;

// Descriptors held by "the rest of the process".
class HeldDescriptors
{
public:
    ~HeldDescriptors() { releaseAll(); }
    // Opens until only `free` descriptors are left to the process.
    bool holdUntilFree(qint64 free)
    {
        while (DescriptorLimit::freeCount() > free) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return false;
            m_fds.push_back(fd);
        }
        return DescriptorLimit::freeCount() == free;
    }
    void releaseAll()
    {
        for (const int fd : m_fds)
            ::close(fd);
        m_fds.clear();
    }
    int count() const { return int(m_fds.size()); }

private:
    std::vector<int> m_fds;
};

struct BudgetReplies
{
    QMutex mutex;
    QList<QByteArray> values;

    CommandItem::BytesCallback callback()
    {
        return [this](QByteArray data) {
            QMutexLocker lock(&mutex);
            values << data;
        };
    }
    QList<QByteArray> all()
    {
        QMutexLocker lock(&mutex);
        return values;
    }
};
// A request of a pool that only says it ran.
class BudgetPoolRunnable : public BaseRunnable
{
public:
    BudgetPoolRunnable(int pool, QSemaphore *ran)
        : m_ran(ran)
    {
        setPoolIndex(pool);
    }
    void run() override { m_ran->release(); }

private:
    QSemaphore *m_ran;
};
} // namespace

class TestChannelBudget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void shareFollowsWhatTheProcessHolds();
    void requestsPastTheShareWaitOrAreRefused();
    void poolThreadsWaitForDescriptors();
    void poolThreadRoomIsCountedOncePerInterval();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    struct rlimit m_limit {};
};

void TestChannelBudget::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &m_limit), 0);
    const qint64 open = DescriptorLimit::openCount();
    QVERIFY(open > 0);
    struct rlimit low = m_limit;
    low.rlim_cur = rlim_t(open + kBudgetHeadroom);
    if (m_limit.rlim_max != RLIM_INFINITY && low.rlim_cur > m_limit.rlim_max)
        QSKIP("the hard limit leaves no room to lower the soft one");
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
    ChannelBudget::instance().measure();
}

void TestChannelBudget::cleanup()
{
    ::setrlimit(RLIMIT_NOFILE, &m_limit);
    ChannelBudget::instance().measure();
    m_folder.reset();
}

// Sized at a start, the share took no notice of what others opened later, and
// the engine ran the process out of descriptors.
void TestChannelBudget::shareFollowsWhatTheProcessHolds()
{
    ChannelBudget &budget = ChannelBudget::instance();
    const int reserve = budget.reserve();
    const int before = budget.capacity();
    QVERIFY2(before > 100, qPrintable(QString::number(before)));

    HeldDescriptors others;
    // Others take all but a few past the reserve: the share shrinks to those.
    QVERIFY(others.holdUntilFree(reserve + 8));
    QTRY_COMPARE(budget.capacity(), 8);
    // What is taken is opened, as a worker does: three quarters for
    // connections, the last for one worker's two.
    HeldDescriptors engine;
    int taken = 0;
    int workers = 0;
    auto giveBack = qScopeGuard([&] {
        engine.releaseAll();
        for (; taken > 0; --taken)
            budget.giveConnection();
        for (; workers > 0; --workers)
            budget.giveWorker();
    });
    while (budget.takeConnection(nullptr)) {
        QVERIFY(engine.holdUntilFree(DescriptorLimit::freeCount() - 1));
        ++taken;
    }
    QCOMPARE(taken, 8 - 8 / 4);
    QVERIFY(budget.roomForWorker());
    budget.takeWorker();
    ++workers;
    QVERIFY(engine.holdUntilFree(DescriptorLimit::freeCount() - ChannelBudget::kWorkerDescriptors));
    QVERIFY(!budget.roomForWorker());
    QVERIFY(!budget.takeConnection(nullptr));

    // Once they let go, the share grows back without being sized again.
    others.releaseAll();
    QTRY_VERIFY(budget.capacity() >= before - 8);
    QVERIFY(budget.takeConnection(nullptr));
    ++taken;
    QVERIFY(budget.roomForWorker());
    giveBack.dismiss();
    engine.releaseAll();
    for (; taken > 0; --taken)
        budget.giveConnection();
    budget.giveWorker();
    QCOMPARE(budget.connectionsInUse(), 0);
}

// Past the share a request waits for descriptors to come back; a request
// that would need a new worker thread where none may start is refused at
// once: a thread started without a descriptor aborts the process.
void TestChannelBudget::requestsPastTheShareWaitOrAreRefused()
{
    const QString token = QStringLiteral("phone-token");
    FakePhoneAgent agent(token.toUtf8());
    FakePhoneAgent::Script script;
    script.payloadWithReply = "ok\n" + kBudgetResultEnd;
    agent.setScript(script);
    // Outlives the pool: a callback may still come while the pool ends.
    BudgetReplies replies;
    auto pool = std::make_unique<SocketServiceManager>(QStringLiteral("budget"));
    pool->setSendDelay(-50);
    pool->setCountdownInterval(TestWaits::channelLinked / 30);
    ChannelBudget &budget = ChannelBudget::instance();
    const int reserve = budget.reserve();

    HeldDescriptors others;
    QVERIFY(others.holdUntilFree(reserve + 4));
    pool->addHostCmdItem("refused", token, "127.0.0.1", agent.port(), "reboot\n", replies.callback());
    QCOMPARE(replies.all(), QList<QByteArray>{kBudgetFailure});
    QVERIFY(pool->workers().isEmpty());
    QCOMPARE(agent.sessionCount(), 0);

    // Room for a worker and a few connections: served.
    others.releaseAll();
    QVERIFY(others.holdUntilFree(reserve + 40));
    pool->addHostCmdItem("served", token, "127.0.0.1", agent.port(), "reboot\n", replies.callback());
    QTRY_COMPARE(replies.all().size(), 2);
    QCOMPARE(replies.all().at(1), QByteArray("ok\n"));
    QCOMPARE(pool->workers().size(), 1);

    // Others take the rest: the next request waits in its worker, unopened,
    // and goes out once they let go.
    others.releaseAll();
    QVERIFY(others.holdUntilFree(reserve));
    // Counted now, not at the share's next look (the first case shows that).
    budget.measure();
    pool->addHostCmdItem("waits", token, "127.0.0.1", agent.port(), "reboot\n", replies.callback());
    QTest::qWait(300);
    QCOMPARE(agent.sessionCount(), 1);
    QCOMPARE(replies.all().size(), 2);
    others.releaseAll();
    QTRY_COMPARE(replies.all().size(), 3);
    QCOMPARE(replies.all().at(2), QByteArray("ok\n"));
    QCOMPARE(agent.sessionCount(), 2);
    QTRY_COMPARE(budget.connectionsInUse(), 0);
    pool.reset();
}

// The request pools started a thread whatever was left, and a thread that
// starts without a descriptor aborts the process.
void TestChannelBudget::poolThreadsWaitForDescriptors()
{
    ThreadPoolManager *pools = ThreadPoolManager::getInstance();
    // Pools nothing else in this process uses.
    constexpr int kHeldPool = 17;
    constexpr int kTriedPool = 18;
    QSemaphore ran;
    HeldDescriptors others;
    QVERIFY(others.holdUntilFree(ChannelBudget::kPoolThreadHeadroom - 1));
    // Counted now, not at the budget's next look.
    ChannelBudget::instance().measure();
    pools->start(new BudgetPoolRunnable(kHeldPool, &ran));
    auto *tried = new BudgetPoolRunnable(kTriedPool, &ran);
    QVERIFY(!pools->tryStart(tried));
    delete tried;
    QTest::qWait(300);
    QCOMPARE(pools->heldCount(), 1);
    QCOMPARE(ran.available(), 0);

    // Descriptors back: the held request runs on a thread of its pool.
    others.releaseAll();
    QTRY_COMPARE(ran.available(), 1);
    ran.acquire();
    QCOMPARE(pools->heldCount(), 0);
    QCOMPARE(pools->pool(kHeldPool)->maxThreadCount(), 40);

    // Short again: the pool's thread takes the next request, no new thread.
    QVERIFY(others.holdUntilFree(ChannelBudget::kPoolThreadHeadroom - 1));
    ChannelBudget::instance().measure();
    for (int i = 0; i < 3; ++i)
        pools->start(new BudgetPoolRunnable(kHeldPool, &ran));
    QTRY_COMPARE(ran.available(), 3);
    QCOMPARE(pools->heldCount(), 0);
    QVERIFY(pools->pool(kHeldPool)->waitForDone(TestWaits::reply));
}

// Every request a pool starts asks, on the GUI thread too (a phone list's
// merge): the open descriptors are counted once an interval, not each time.
void TestChannelBudget::poolThreadRoomIsCountedOncePerInterval()
{
    ChannelBudget &budget = ChannelBudget::instance();
    qint64 now = 0;
    budget.setClock([&now] { return now; });
    auto ownClock = qScopeGuard([&budget] { budget.setClock(nullptr); });
    QVERIFY(budget.roomForPoolThread());
    HeldDescriptors others;
    QVERIFY(others.holdUntilFree(ChannelBudget::kPoolThreadHeadroom - 1));
    now = ChannelBudget::kRecountMs - 1;
    QVERIFY(budget.roomForPoolThread());
    now = ChannelBudget::kRecountMs;
    QVERIFY(!budget.roomForPoolThread());
    others.releaseAll();
    now += ChannelBudget::kRecountMs - 1;
    QVERIFY(!budget.roomForPoolThread());
    now += 1;
    QVERIFY(budget.roomForPoolThread());
}

QTEST_GUILESS_MAIN(TestChannelBudget)
#include "tst_channelbudget.moc"
