#include "util/RepeatedLogLine.h"

#include <QDebug>

namespace {
QString withHeldBack(const QString &line, int heldBack)
{
    return heldBack > 0 ? line + QStringLiteral(" (and %1 like it before, not written)").arg(heldBack) : line;
}
} // namespace

RepeatedLogLine::RepeatedLogLine(int windowMs)
    : m_windowMs(windowMs)
{
    m_timer.start();
}

void RepeatedLogLine::setWindow(int windowMs)
{
    QMutexLocker lock(&m_mutex);
    m_windowMs = windowMs;
    m_windowStart = -1;
    m_skipped = 0;
    m_lastSkipped.clear();
}

qint64 RepeatedLogLine::now() const
{
    return m_clock ? m_clock() : m_timer.elapsed();
}

void RepeatedLogLine::write(const QString &text) const
{
    if (m_sink)
        m_sink(text);
    else
        qDebug().noquote() << text;
}

int RepeatedLogLine::log(const QString &line)
{
    QString text;
    {
        QMutexLocker lock(&m_mutex);
        const qint64 at = now();
        if (m_windowStart >= 0 && at - m_windowStart < m_windowMs) {
            m_lastSkipped = line;
            return ++m_skipped == 1 ? int(m_windowMs - (at - m_windowStart)) : -1;
        }
        text = withHeldBack(line, m_skipped);
        m_skipped = 0;
        m_lastSkipped.clear();
        m_windowStart = at;
    }
    write(text);
    return -1;
}

int RepeatedLogLine::flush()
{
    QString text;
    {
        QMutexLocker lock(&m_mutex);
        if (m_skipped == 0)
            return -1;
        const qint64 at = now();
        if (at - m_windowStart < m_windowMs)
            return int(m_windowMs - (at - m_windowStart));
        text = withHeldBack(m_lastSkipped, m_skipped - 1);
        m_skipped = 0;
        m_lastSkipped.clear();
        m_windowStart = at;
    }
    write(text);
    return -1;
}
