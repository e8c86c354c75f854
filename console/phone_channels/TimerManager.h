#pragma once

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QSet>
#include <QTimer>

class BaseRunnable;

// One process-wide tick that counts down second-based time-outs. The tick
// lives in the application's main thread whoever makes the object first.
class TimerManager : public QObject
{
    Q_OBJECT
public:
    static TimerManager *getInstance();

    qint64 addTimer(int seconds);
    void removeTimer(qint64 id);
    void start();
    // Tests shorten the second.
    void setTickInterval(int msecs);
    bool isArmed(qint64 id) const;

    // Runnables hear expiries here rather than through a queued connection,
    // so one being deleted on its pool thread is never called half-gone:
    // removal waits for a delivery in progress.
    void addListener(BaseRunnable *runnable);
    void removeListener(BaseRunnable *runnable);

signals:
    void sig_timeout(qint64 llTimerId);

public slots:
    void onTimeout();

private:
    TimerManager();

    QTimer m_tick;
    QMap<qint64, int> m_countdowns;
    mutable QMutex m_mutex;
    qint64 m_nextId = 0;
    QRecursiveMutex m_listenerMutex;
    QSet<BaseRunnable *> m_listeners;
};
