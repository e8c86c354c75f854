/*
 * Runs each request on the thread pool of its kind and holds back requests that would need a
 * thread while descriptors are short. start asks admitLocked, then either hands the request to its
 * pool through startLocked or puts it in m_held, where startHeld tries again on a timer.
 * m_startMutex covers admission, the held list and the count of full starts, so the Locked methods
 * need it held by their caller; the registry has its own mutex.
 */
#include "phone_channels/ThreadPoolManager.h"

#include "bus/MessageCenter.h"
#include "phone_channels/BaseRunnable.h"
#include "phone_channels/ChannelBudget.h"
#include "phone_channels/TimerManager.h"
#include "util/OwnerThread.h"

#include <algorithm>

namespace {
// Queued downloads are dropped at this many starts in a row on a full pool.
constexpr int kFullStartLimit = 160;
} // namespace

ThreadPoolManager *ThreadPoolManager::getInstance()
{
    static ThreadPoolManager *instance = [] {
        auto *manager = new ThreadPoolManager();
        // Its retry timer and logout slot work on the GUI thread, whichever
        // thread starts the first request.
        OwnerThread::moveToGuiThread(manager);
        return manager;
    }();
    return instance;
}

ThreadPoolManager::ThreadPoolManager()
{
    for (int i = 0; i < PoolCount; ++i) {
        m_pools[i].setMaxThreadCount(fullThreadCount(i));
        // Threads never expire, which m_hasThreads relies on: once set, it is not cleared again.
        m_pools[i].setExpiryTimeout(-1);
    }
    // As a child the timer follows the manager when getInstance moves it to the GUI thread; a
    // member without a parent would stay behind.
    m_heldRetry.setParent(this);
    m_heldRetry.setInterval(kHeldRetryMs);
    connect(&m_heldRetry, &QTimer::timeout, this, &ThreadPoolManager::startHeld);
    TimerManager::getInstance()->start();
    MessageCenter::defaultCenter()->registerModuleMessage("USER_LOGOUT", "onLogout", this);
}

int ThreadPoolManager::fullThreadCount(int index)
{
    return index == DownloadPool ? 80 : 40;
}

bool ThreadPoolManager::admitLocked(int index)
{
    QThreadPool &pool = m_pools[index];
    // Asked anew for each admission, so the limit follows the descriptors both ways. A download
    // pool with 12 active threads drops to a limit of 12 while they are short and returns to 80 on
    // the first admission with room. With none active the limit is 1, so that queued work still
    // moves.
    const bool room = ChannelBudget::instance().roomForPoolThread();
    // Short of descriptors the pool's threads, busy or idle, serve what
    // queues; one that has none yet cannot run the request at all.
    const int most = room ? fullThreadCount(index) : qMax(1, pool.activeThreadCount());
    if (!room && !m_hasThreads[index])
        return false;
    if (pool.maxThreadCount() != most)
        pool.setMaxThreadCount(most);
    // Set before the thread exists. The callers keep the mutex until they have handed the request
    // over, so no other admission sees the flag too early.
    m_hasThreads[index] = true;
    return true;
}

void ThreadPoolManager::start(BaseRunnable *runnable, int priority)
{
    if (!runnable)
        return;
    QMutexLocker lock(&m_startMutex);
    const int index = runnable->poolIndex();
    // A request joins the held ones of its own pool even if descriptors are back by now; otherwise
    // it would overtake them. Held requests of other pools do not matter.
    const bool queueBehind = std::any_of(m_held.cbegin(), m_held.cend(), [index](const QPair<BaseRunnable *, int> &held) {
        return held.first->poolIndex() == index;
    });
    if (queueBehind || !admitLocked(index)) {
        m_held << qMakePair(runnable, priority);
        // The timer lives on this object's thread; a start may come from any.
        QMetaObject::invokeMethod(&m_heldRetry, QOverload<>::of(&QTimer::start), Qt::QueuedConnection);
        return;
    }
    startLocked(runnable, priority);
}

void ThreadPoolManager::startLocked(BaseRunnable *runnable, int priority)
{
    const int index = runnable->poolIndex();
    QThreadPool &pool = m_pools[index];
    if (index != DownloadPool) {
        pool.start(runnable, priority);
        return;
    }
    // Read before the start, so this request does not count itself. The comparison is with the
    // full 80, not with a limit lowered for want of descriptors.
    const bool full = pool.activeThreadCount() >= fullThreadCount(index);
    pool.start(runnable, priority);
    if (full) {
        // The 160th start in a row on a full pool is queued first and then dropped with everything
        // else waiting. Running downloads go on, and one start on a pool with a free thread sets
        // the count back to 0.
        if (++m_fullStartCount >= kFullStartLimit) {
            pool.clear();
            m_fullStartCount = 0;
        }
    } else {
        m_fullStartCount = 0;
    }
}

void ThreadPoolManager::startHeld()
{
    QMutexLocker lock(&m_startMutex);
    // A pool admitted once has a thread from then on: the rest of its held
    // requests queue on it in order.
    QSet<int> stillShort;
    QSet<int> admitted;
    for (int i = 0; i < m_held.size();) {
        const int index = m_held.at(i).first->poolIndex();
        // A pool refused once stays refused for this pass, even if descriptors return meanwhile,
        // so its later requests cannot pass the earlier one. With a1, b1, a2 held and only pool a
        // short, b1 starts and a1, a2 stay in order.
        if (stillShort.contains(index) || (!admitted.contains(index) && !admitLocked(index))) {
            stillShort.insert(index);
            ++i;
            continue;
        }
        admitted.insert(index);
        // takeAt moves the next request to position i, so i does not advance here.
        const QPair<BaseRunnable *, int> held = m_held.takeAt(i);
        startLocked(held.first, held.second);
    }
    if (m_held.isEmpty())
        m_heldRetry.stop();
}

int ThreadPoolManager::heldCount()
{
    QMutexLocker lock(&m_startMutex);
    return m_held.size();
}

// A refused request is not held for later; it stays with the caller. Held requests are not
// consulted, so this one may start ahead of them.
bool ThreadPoolManager::tryStart(BaseRunnable *runnable)
{
    if (!runnable)
        return false;
    QMutexLocker lock(&m_startMutex);
    if (!admitLocked(runnable->poolIndex()))
        return false;
    return m_pools[runnable->poolIndex()].tryStart(runnable);
}

void ThreadPoolManager::clear(int index)
{
    if (index < 0 || index >= PoolCount)
        return;
    m_pools[index].clear();
    QMutexLocker lock(&m_startMutex);
    // Runs backwards so that a removal does not shift the positions still to be visited.
    for (int i = m_held.size() - 1; i >= 0; --i) {
        BaseRunnable *runnable = m_held.at(i).first;
        if (runnable->poolIndex() != index)
            continue;
        m_held.removeAt(i);
        // No pool has taken over a held request yet, so autoDelete has to be honoured here.
        if (runnable->autoDelete())
            delete runnable;
    }
}

void ThreadPoolManager::onLogout(QVariant *)
{
    // Drops waiting requests only; those already running are not stopped.
    for (int i = 0; i < PoolCount; ++i)
        clear(i);
}

void ThreadPoolManager::registerRunnable(BaseRunnable *runnable)
{
    QMutexLocker lock(&m_mutex);
    m_registry.insert(runnable);
}

void ThreadPoolManager::unregisterRunnable(BaseRunnable *runnable)
{
    QMutexLocker lock(&m_mutex);
    m_registry.remove(runnable);
}

// Compares addresses without reading the runnable, so the pointer may be one whose object is
// already gone.
bool ThreadPoolManager::contains(BaseRunnable *runnable)
{
    QMutexLocker lock(&m_mutex);
    return m_registry.contains(runnable);
}
