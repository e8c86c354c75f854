#pragma once

#include <QMutex>
#include <QObject>
#include <QRunnable>

// Base of every per-request channel runnable: registers itself while it
// lives, names its thread pool and can arm a second-based time-out.
class BaseRunnable : public QObject, public QRunnable
{
    Q_OBJECT
public:
    BaseRunnable();
    ~BaseRunnable() override;

    int poolIndex() const { return m_poolIndex; }
    void setTimeout(int seconds);
    void cancelTimeout();
    qint64 timeoutId() const;

    static bool isAlive(BaseRunnable *runnable);

signals:
    // Every expired id reaches every runnable; each compares it with its own.
    void onTimeout(qint64 llTimerId);

protected:
    void setPoolIndex(int index) { m_poolIndex = index; }

private:
    int m_poolIndex = 19;
    qint64 m_timeoutId = -1;
    mutable QMutex m_mutex;
};
