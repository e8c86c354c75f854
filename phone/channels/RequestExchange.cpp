/*
 * Keeps one request's state under a single mutex, shared by the threads that deliver data and the
 * worker blocked in waitFor(). New bytes, a close, completion and silencing wake the worker to
 * test its conditions again.
 */
#include "channels/RequestExchange.h"

bool RequestExchange::gather(const QByteArray &piece)
{
    QMutexLocker lock(&m_mutex);
    if (m_silenced)
        return false;
    m_bytes += piece;
    m_idle.restart();
    m_changed.wakeAll();
    return true;
}

bool RequestExchange::touch()
{
    QMutexLocker lock(&m_mutex);
    // Needs no wake: waitFor() reads m_idle again after each step of at most 50 ms.
    m_idle.restart();
    return !m_silenced;
}

void RequestExchange::markClosed(int error, int initStatus)
{
    QMutexLocker lock(&m_mutex);
    if (m_closed)
        return;
    m_closed = true;
    m_closeError = error;
    m_statusAtClose = initStatus;
    // A copy, because setSentAll() may still be called after the close.
    m_sentAllAtClose = m_sentAll;
    m_changed.wakeAll();
}

void RequestExchange::silence()
{
    QMutexLocker lock(&m_mutex);
    m_silenced = true;
    m_changed.wakeAll();
}

bool RequestExchange::isSilenced() const
{
    QMutexLocker lock(&m_mutex);
    return m_silenced;
}

QByteArray RequestExchange::bytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_bytes;
}

bool RequestExchange::isClosed() const
{
    QMutexLocker lock(&m_mutex);
    return m_closed;
}

int RequestExchange::closeError() const
{
    QMutexLocker lock(&m_mutex);
    return m_closeError;
}

int RequestExchange::statusAtClose() const
{
    QMutexLocker lock(&m_mutex);
    return m_statusAtClose;
}

void RequestExchange::setSentAll()
{
    QMutexLocker lock(&m_mutex);
    m_sentAll = true;
}

bool RequestExchange::sentAllAtClose() const
{
    QMutexLocker lock(&m_mutex);
    return m_sentAllAtClose;
}

bool RequestExchange::claimDone()
{
    QMutexLocker lock(&m_mutex);
    // Tested and set under one lock, so only one of two racing callers gets true; a silenced
    // exchange can no longer be claimed.
    if (m_done || m_silenced)
        return false;
    m_done = true;
    m_changed.wakeAll();
    return true;
}

bool RequestExchange::isDone() const
{
    QMutexLocker lock(&m_mutex);
    return m_done;
}
