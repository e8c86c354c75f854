#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutex>
#include <QWaitCondition>

// What one request's channel handlers and the service's worker share. The
// handlers only gather what arrives and note the close; the worker decides
// every report. A channel's late signals reach only its own request.
class RequestExchange
{
public:
    RequestExchange() { m_idle.start(); }

    // Receiving side (any thread). False, and nothing kept, once silenced.
    bool gather(const QByteArray &piece);
    // Notes activity only: a piece handed on rather than kept, or a write.
    bool touch();
    void markClosed(int error, int initStatus);

    // stopService: nobody is called back any more; wakes the worker.
    void silence();
    bool isSilenced() const;

    // Worker side.
    QByteArray bytes() const;
    bool isClosed() const;
    int closeError() const;
    int statusAtClose() const;
    // Set before the last piece of a file goes out; read as it was at the close.
    void setSentAll();
    bool sentAllAtClose() const;
    // Marks the answer complete once; false when it already was.
    bool claimDone();
    bool isDone() const;

    enum class Wait { Ready, Closed, Stopping, Expired };
    // Waits until ready() holds (checked under the lock), the channel closes,
    // running() turns false, or limitMs pass since the last activity (idle)
    // or since the call (not idle).
    template<typename Ready, typename Running>
    Wait waitFor(Ready ready, Running running, int limitMs, bool idle);

private:
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    QByteArray m_bytes;
    QElapsedTimer m_idle;
    bool m_closed = false;
    int m_closeError = 0;
    int m_statusAtClose = -1;
    bool m_silenced = false;
    bool m_sentAll = false;
    bool m_sentAllAtClose = false;
    bool m_done = false;
};

template<typename Ready, typename Running>
RequestExchange::Wait RequestExchange::waitFor(Ready ready, Running running, int limitMs, bool idle)
{
    QElapsedTimer since;
    since.start();
    QMutexLocker lock(&m_mutex);
    for (;;) {
        if (ready(m_bytes, m_done))
            return Wait::Ready;
        if (m_closed)
            return Wait::Closed;
        if (!running() || m_silenced)
            return Wait::Stopping;
        const qint64 left = limitMs - (idle ? m_idle.elapsed() : since.elapsed());
        if (left <= 0)
            return Wait::Expired;
        // Short steps: a stop is seen even without a wake.
        m_changed.wait(&m_mutex, QDeadlineTimer(qMin<qint64>(left, 50)));
    }
}
