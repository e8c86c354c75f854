#include "util/RepeatedLogLine.h"

#include <QDebug>

RepeatedLogLine::RepeatedLogLine(int windowMs)
    : m_windowMs(windowMs)
{
    m_timer.start();
}

void RepeatedLogLine::log(const QString &line)
{
    QString text;
    {
        QMutexLocker lock(&m_mutex);
        const qint64 now = m_clock ? m_clock() : m_timer.elapsed();
        if (m_windowStart >= 0 && now - m_windowStart < m_windowMs) {
            ++m_skipped;
            return;
        }
        text = line;
        if (m_skipped > 0)
            text += QStringLiteral(" (and %1 like it before, not written)").arg(m_skipped);
        m_skipped = 0;
        m_windowStart = now;
    }
    if (m_sink)
        m_sink(text);
    else
        qDebug().noquote() << text;
}
