#include "phone_channels/ThreadPoolManager.h"

#include "bus/MessageCenter.h"
#include "phone_channels/BaseRunnable.h"
#include "phone_channels/TimerManager.h"

namespace {
// Queued downloads are dropped at this many starts in a row on a full pool.
constexpr int kFullStartLimit = 160;
} // namespace

ThreadPoolManager *ThreadPoolManager::getInstance()
{
    static ThreadPoolManager *instance = new ThreadPoolManager();
    return instance;
}

ThreadPoolManager::ThreadPoolManager()
{
    for (int i = 0; i < PoolCount; ++i) {
        m_pools[i].setMaxThreadCount(i == DownloadPool ? 80 : 40);
        m_pools[i].setExpiryTimeout(-1);
    }
    TimerManager::getInstance()->start();
    MessageCenter::defaultCenter()->registerModuleMessage("USER_LOGOUT", "onLogout", this);
}

void ThreadPoolManager::start(BaseRunnable *runnable, int priority)
{
    if (!runnable)
        return;
    const int index = runnable->poolIndex();
    if (index != DownloadPool) {
        m_pools[index].start(runnable, priority);
        return;
    }
    QMutexLocker lock(&m_startMutex);
    QThreadPool &pool = m_pools[DownloadPool];
    const bool full = pool.activeThreadCount() >= pool.maxThreadCount();
    pool.start(runnable, priority);
    if (full) {
        if (++m_fullStartCount >= kFullStartLimit) {
            pool.clear();
            m_fullStartCount = 0;
        }
    } else {
        m_fullStartCount = 0;
    }
}

bool ThreadPoolManager::tryStart(BaseRunnable *runnable)
{
    if (!runnable)
        return false;
    return m_pools[runnable->poolIndex()].tryStart(runnable);
}

void ThreadPoolManager::clear(int index)
{
    if (index >= 0 && index < PoolCount)
        m_pools[index].clear();
}

void ThreadPoolManager::onLogout(QVariant *)
{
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

bool ThreadPoolManager::contains(BaseRunnable *runnable)
{
    QMutexLocker lock(&m_mutex);
    return m_registry.contains(runnable);
}
