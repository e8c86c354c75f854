#pragma once

#include "devod_global.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QString>

#include <functional>

// A log line that can come in floods (a retry per request, a refusal per
// item): the first in each window is written, the rest are only counted, and
// their number rides on the next line that is written. Any thread.
class DEVOD_EXPORT RepeatedLogLine
{
public:
    using Sink = std::function<void(const QString &)>;
    using Clock = std::function<qint64()>;

    explicit RepeatedLogLine(int windowMs = 1000);

    void log(const QString &line);

    // Tests: where lines go (qDebug by default) and what time it is (ms).
    void setSink(Sink sink) { m_sink = std::move(sink); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    QMutex m_mutex;
    int m_windowMs;
    qint64 m_windowStart = -1;
    int m_skipped = 0;
    QElapsedTimer m_timer;
    Sink m_sink;
    Clock m_clock;
};
