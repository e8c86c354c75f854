/*
 * Sleeps once for the interval on its own thread, then emits the time-out unless it was cancelled,
 * and reports the finish in both cases.
 */
#include "util/TimerThread.h"

TimerThread::TimerThread(int interval)
    : QThread(nullptr)
    , m_interval(interval)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TimerThread::setInterval(int interval)
{
    m_interval = interval;
}

void TimerThread::setMark(QString mark)
{
    m_mark = std::move(mark);
}

void TimerThread::cancelSignal()
{
    m_cancelled.exchange(true);
}

bool TimerThread::isExpired() const
{
    return m_expired.load();
}

void TimerThread::run()
{
    // A cancel that came before the thread began belongs to an earlier use.
    m_cancelled.exchange(false);
    if (m_interval > 0)
        QThread::msleep(static_cast<unsigned long>(m_interval));
    // Set before the cancel check, so isExpired turns true after a cancelled wait too.
    m_expired.exchange(true);
    if (!m_cancelled.load())
        emit onTimeout(m_mark);
    emit onThreadFinished(m_mark);
}
