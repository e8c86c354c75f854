/*
 * Enters the runnable in the thread pool manager's registry and among the timer manager's
 * listeners for as long as it lives, and keeps the id of its time-out under a mutex.
 */
#include "phone_channels/BaseRunnable.h"

#include "phone_channels/ThreadPoolManager.h"
#include "phone_channels/TimerManager.h"

BaseRunnable::BaseRunnable()
{
    ThreadPoolManager::getInstance()->registerRunnable(this);
    TimerManager::getInstance()->addListener(this);
}

BaseRunnable::~BaseRunnable()
{
    TimerManager::getInstance()->removeListener(this);
    ThreadPoolManager::getInstance()->unregisterRunnable(this);
}

void BaseRunnable::setTimeout(int seconds)
{
    const qint64 id = TimerManager::getInstance()->addTimer(seconds);
    QMutexLocker lock(&m_mutex);
    m_timeoutId = id;
}

void BaseRunnable::cancelTimeout()
{
    // Read through the locking getter. An id of -1 means that setTimeout has not run, so there is
    // no timer to remove.
    const qint64 id = timeoutId();
    if (id != -1)
        TimerManager::getInstance()->removeTimer(id);
}

qint64 BaseRunnable::timeoutId() const
{
    QMutexLocker lock(&m_mutex);
    return m_timeoutId;
}

bool BaseRunnable::isAlive(BaseRunnable *runnable)
{
    return ThreadPoolManager::getInstance()->contains(runnable);
}
