/*
 * Turns a list of steps into one continuous stream of script lines. write() walks the steps, asks
 * base() for the parsed lines of each named file and buffers them with new times, while one
 * running clock carries on across cycles and steps. base() remembers parsed files and names that
 * could not be opened, so a name costs at most one attempt per object.
 */
#include "scripts/ScriptCombiner.h"

#include "scripts/RecordData.h"

#include <QDir>
#include <QFile>

namespace {
constexpr qint64 kMicrosPerSecond = 1000000;
constexpr int kFlushBytes = 1 << 16;
} // namespace

ScriptCombiner::ScriptCombiner(const QString &folder)
    : m_folder(folder)
{
}

const QVector<ScriptCombiner::Line> *ScriptCombiner::base(const QString &name)
{
    const auto cached = m_cache.constFind(name);
    if (cached != m_cache.constEnd())
        return &cached.value();
    if (m_missing.contains(name))
        return nullptr;
    QFile file(QDir(m_folder).filePath(name));
    ++m_reads;
    if (!file.open(QIODevice::ReadOnly)) {
        m_missing.insert(name, true);
        return nullptr;
    }
    const QVector<ScriptStep> steps = readScriptSteps(&file);
    QVector<Line> lines;
    lines.reserve(steps.size());
    for (const ScriptStep &step : steps)
        lines.append({step.time, scriptStepTail(step)});
    // The pointer leads into the cache, so write() fetches it anew for each step instead of
    // keeping it across another insert.
    return &m_cache.insert(name, lines).value();
}

qint64 ScriptCombiner::write(QIODevice *out, const QVector<Step> &steps)
{
    qint64 time = 0;
    qint64 lines = 0;
    QByteArray buffer;
    // The size is checked after a whole line is added, so the buffer may run past 65536 bytes; the
    // spare 4096 leave room for that without a reallocation.
    buffer.reserve(kFlushBytes + 4096);
    const auto flush = [&] {
        const bool ok = out->write(buffer) == buffer.size();
        buffer.clear();
        return ok;
    };
    for (const Step &step : steps) {
        const QVector<Line> *baseLines = base(step.name);
        if (!baseLines)
            continue;
        // The record is only borrowed for playSpeed(), the same speed rule that runScript() uses.
        RecordData speed;
        speed.replayAccelRates = step.speed;
        const double factor = double(speed.playSpeed());
        for (int cycle = 0; cycle < step.cycles; ++cycle) {
            for (const Line &line : *baseLines) {
                // Each gap is cut to whole microseconds by itself: a gap of 1000 at speed 3 adds
                // 333.
                time += qint64(double(line.time) / factor);
                appendScriptTime(buffer, time);
                buffer += line.tail;
                ++lines;
                if (buffer.size() >= kFlushBytes && !flush())
                    return -1;
            }
            if (step.interval != 0)
                time += qint64(step.interval) * kMicrosPerSecond;
        }
        // Comes on top of the interval after the last cycle: interval 3 and periodDelay 5 put 8
        // seconds before the next step.
        time += qint64(step.periodDelay) * kMicrosPerSecond;
    }
    if (!buffer.isEmpty() && !flush())
        return -1;
    return lines;
}
