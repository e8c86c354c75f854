/*
 * Counts down any number of timeouts on one shared repeating tick. addTimer and removeTimer change
 * the countdown table under a mutex from whichever thread calls them, while the tick itself is
 * touched on the manager's thread. Each expired id is announced by the signal and then to the
 * registered runnables, which have to pick out their own id.
 */
#include "phone_channels/TimerManager.h"

#include "phone_channels/BaseRunnable.h"
#include "util/OwnerThread.h"

#include <QThread>

TimerManager *TimerManager::getInstance()
{
    static TimerManager *instance = [] {
        auto *manager = new TimerManager();
        OwnerThread::moveToGuiThread(manager);
        return manager;
    }();
    return instance;
}

TimerManager::TimerManager()
{
    m_tick.setInterval(1000);
    m_tick.setSingleShot(false);
    m_tick.setParent(this);
    connect(&m_tick, &QTimer::timeout, this, &TimerManager::onTimeout);
}

void TimerManager::start()
{
    // A QTimer may only be started from its own thread: the call runs at once there and is queued
    // from any other.
    QMetaObject::invokeMethod(this, [this] { m_tick.start(); }, Qt::AutoConnection);
}

void TimerManager::setTickInterval(int msecs)
{
    QMetaObject::invokeMethod(this, [this, msecs] { m_tick.setInterval(msecs); }, Qt::AutoConnection);
}

qint64 TimerManager::addTimer(int seconds)
{
    QMutexLocker lock(&m_mutex);
    const qint64 id = m_nextId++;
    // The value counts ticks: 3 goes to 2, then 1, and expires on the third. As the tick is
    // already running, the first step may come early, so 3 lasts between two and three intervals.
    // Values of 1 or less expire on the next tick.
    m_countdowns.insert(id, seconds);
    return id;
}

void TimerManager::removeTimer(qint64 id)
{
    QMutexLocker lock(&m_mutex);
    m_countdowns.remove(id);
}

bool TimerManager::isArmed(qint64 id) const
{
    QMutexLocker lock(&m_mutex);
    return m_countdowns.contains(id);
}

void TimerManager::addListener(BaseRunnable *runnable)
{
    QMutexLocker lock(&m_listenerMutex);
    m_listeners.insert(runnable);
}

void TimerManager::removeListener(BaseRunnable *runnable)
{
    QMutexLocker lock(&m_listenerMutex);
    m_listeners.remove(runnable);
}

void TimerManager::onTimeout()
{
    QList<qint64> expired;
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_countdowns.end();
        while (it != m_countdowns.begin()) {
            --it;
            if (it.value() < 2) {
                expired << it.key();
                // erase returns the entry after the removed one, so the next step back lands on
                // the one before it and none is skipped.
                it = m_countdowns.erase(it);
            } else {
                --it.value();
            }
        }
    }
    // Signalled with the mutex released: receivers may arm or disarm.
    for (qint64 id : qAsConst(expired)) {
        // The id has left the table by now, so a removeTimer from here on no longer holds back its
        // signal.
        emit sig_timeout(id);
        QMutexLocker lock(&m_listenerMutex);
        // Loops over a copy because a listener's handler may change the set; the contains test
        // skips one removed meanwhile. The mutex stays held during the calls, so a removeListener
        // on another thread waits until this id has been delivered.
        const QSet<BaseRunnable *> listeners = m_listeners;
        for (BaseRunnable *runnable : listeners) {
            if (m_listeners.contains(runnable))
                emit runnable->onTimeout(id);
        }
    }
}
