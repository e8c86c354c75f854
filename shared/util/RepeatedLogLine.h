#pragma once

#include "devod_global.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QString>

#include <functional>

// A log line that can come in floods (a retry per request, a refusal per
// item): the first in each window is written, the rest are only counted, and
// their number rides on the next line that is written. A burst that ends
// inside the window is written by flush() at the window's end, which log()
// asks for, so no count waits for the next burst. Any thread.
class DEVOD_EXPORT RepeatedLogLine
{
public:
    using Sink = std::function<void(const QString &)>;
    using Clock = std::function<qint64()>;

    explicit RepeatedLogLine(int windowMs = 1000);

    // Writes the line, or counts it when one was written less than the
    // window ago. The first line held back since the last one written
    // returns in how many milliseconds flush() writes it; every other call
    // returns -1.
    int log(const QString &line);
    // Once the window since the last written line has passed: writes the
    // last line held back, with the number held back before it, and returns
    // -1. Before that, returns the milliseconds still to wait; -1 when
    // nothing was held back.
    int flush();

    // Tests: where lines go (qDebug by default), what time it is (ms), and
    // the window; a new window begins anew, with nothing held back.
    void setSink(Sink sink) { m_sink = std::move(sink); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setWindow(int windowMs);

private:
    qint64 now() const;
    void write(const QString &text) const;

    QMutex m_mutex;
    int m_windowMs;
    qint64 m_windowStart = -1;
    int m_skipped = 0;
    QString m_lastSkipped;
    QElapsedTimer m_timer;
    Sink m_sink;
    Clock m_clock;
};
