#pragma once

#include <QMutex>
#include <QObject>
#include <QSet>
#include <QThreadPool>

class BaseRunnable;
class QVariant;

// One thread pool per kind of channel request (index = the channel kind, 19
// for the rest), the registry of living runnables, and logout clearing.
class ThreadPoolManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int PoolCount = 20;
    static constexpr int DownloadPool = 4;
    static constexpr int DefaultPool = 19;

    static ThreadPoolManager *getInstance();

    void start(BaseRunnable *runnable, int priority = 0);
    bool tryStart(BaseRunnable *runnable);
    void clear(int index);
    QThreadPool *pool(int index) { return &m_pools[index]; }

    void registerRunnable(BaseRunnable *runnable);
    void unregisterRunnable(BaseRunnable *runnable);
    bool contains(BaseRunnable *runnable);

public slots:
    void onLogout(QVariant *data = nullptr);

private:
    ThreadPoolManager();

    QThreadPool m_pools[PoolCount];
    QSet<BaseRunnable *> m_registry;
    QMutex m_mutex;
    int m_fullStartCount = 0; // under m_startMutex
    QMutex m_startMutex;
};
