#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

class BaseRunnable;
class QVariant;

// One thread pool per kind of channel request (index = the channel kind, 19
// for the rest), the registry of living runnables, and logout clearing.
//
// A pool thread that starts without a descriptor left aborts the process
// (its event dispatcher's wake-up), so a pool makes no new thread while the
// process is short of descriptors: its threads take what queues, and a pool
// that has none yet holds its requests until descriptors come back.
class ThreadPoolManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int PoolCount = 20;
    static constexpr int DownloadPool = 4;
    static constexpr int DefaultPool = 19;
    // How often held requests look for descriptors again.
    static constexpr int kHeldRetryMs = 100;

    static ThreadPoolManager *getInstance();

    void start(BaseRunnable *runnable, int priority = 0);
    // False when the pool is busy, or short of descriptors for a thread.
    bool tryStart(BaseRunnable *runnable);
    void clear(int index);
    QThreadPool *pool(int index) { return &m_pools[index]; }
    // Requests held for want of descriptors, in every pool.
    int heldCount();

    void registerRunnable(BaseRunnable *runnable);
    void unregisterRunnable(BaseRunnable *runnable);
    bool contains(BaseRunnable *runnable);

public slots:
    void onLogout(QVariant *data = nullptr);

private:
    ThreadPoolManager();

    static int fullThreadCount(int index);
    // Under m_startMutex: lets the pool make threads while descriptors allow;
    // false when it has none to run the request on.
    bool admitLocked(int index);
    void startLocked(BaseRunnable *runnable, int priority);
    void startHeld();

    QThreadPool m_pools[PoolCount];
    // Pools that made a thread (threads never expire), and requests held.
    bool m_hasThreads[PoolCount] = {};
    QList<QPair<BaseRunnable *, int>> m_held; // under m_startMutex
    QTimer m_heldRetry;
    QSet<BaseRunnable *> m_registry;
    QMutex m_mutex;
    int m_fullStartCount = 0; // under m_startMutex
    QMutex m_startMutex;
};
