/*
 * Answers script command lines and plays a stored script on a thread of its own for the phone that
 * asked. A run reads the file, ends the phone's earlier play, registers a new Play in the map and
 * starts its thread, which hands the parsed steps to the sink at their times. A stop takes the
 * Play out of the map, raises its flag, wakes the thread and joins it. The player's mutex guards
 * the map and the sink, the one in Play its two flags; where both are needed, the player's is
 * taken first.
 */
#include "SimulatedScriptPlayer.h"

#include "scripts/ScriptNames.h"
#include "scripts/ScriptStep.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>

// Shared by the map and the thread's lambda, so it lives until both let go. The id and the name
// are set before the thread starts and not written again, so the thread reads them without the
// lock; the mutex is for the flags.
struct SimulatedScriptPlayer::Play
{
    QString uuid;
    QString name;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    bool ended = false;
    std::thread thread;

    // Waits until the deadline; false when the play was stopped meanwhile.
    bool sleepUntil(std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate is tested before waiting, so a stop that came earlier still counts and a
        // deadline already past returns at once.
        return !wake.wait_until(lock, deadline, [this] { return stopping; });
    }
};

namespace {

// The "=" is part of the match, so "--loop" does not find "--loop_type=1". The first match wins; a
// missing option gives an empty value, which converts to 0.
QByteArray optionValue(const QList<QByteArray> &words, const QByteArray &option)
{
    for (const QByteArray &word : words) {
        if (word.startsWith(option + '='))
            return word.mid(option.size() + 1);
    }
    return QByteArray();
}

} // namespace

SimulatedScriptPlayer::SimulatedScriptPlayer(const QString &folder)
    : m_folder(folder)
{
}

SimulatedScriptPlayer::~SimulatedScriptPlayer()
{
    // The threads use this object's mutex and sink, so they must be joined before the members go.
    // The keys are copied first because stop() takes the same non-recursive mutex.
    QList<QString> phones;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        phones = m_plays.keys();
    }
    for (const QString &uuid : phones)
        stop(uuid);
}

void SimulatedScriptPlayer::setSink(Sink sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sink = std::move(sink);
}

QString SimulatedScriptPlayer::running(const QString &uuid) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::shared_ptr<Play> play = m_plays.value(uuid);
    if (!play)
        return QString();
    std::lock_guard<std::mutex> playLock(play->mutex);
    // A play that ran to its end stays in the map until the next run or stop, so the flag, not the
    // map, tells that it is over.
    return play->ended || play->stopping ? QString() : play->name;
}

bool SimulatedScriptPlayer::hostCommand(const QString &uuid, const QByteArray &line, QByteArray *reply)
{
    const QList<QByteArray> words = line.simplified().split(' ');
    const QByteArray word = words.value(0);
    if (word == "run_script") {
        *reply = run(uuid, words);
    } else if (word == "stop_script") {
        stop(uuid);
        *reply = "ok\n";
    } else if (word == "query_running_script") {
        *reply = running(uuid).toUtf8() + '\n';
    } else if (word == "rename_script") {
        *reply = rename(words);
    } else {
        return false;
    }
    return true;
}

QByteArray SimulatedScriptPlayer::run(const QString &uuid, const QList<QByteArray> &words)
{
    const QString name = QString::fromUtf8(words.value(1));
    QFile file(QDir(m_folder).filePath(name));
    // The name is tested before the file is opened. A failure returns before stop(), so a bad
    // request leaves the running script alone.
    if (!ScriptNames::isPlainFileName(name) || !file.open(QIODevice::ReadOnly))
        return "no such script\n";
    const QByteArray script = file.readAll();
    Options options;
    bool ok = false;
    const double speed = optionValue(words, "--speed").toDouble(&ok);
    // The speed is a divisor later: a missing, unreadable, zero or negative one becomes 1.
    options.speed = ok && speed > 0 ? speed : 1.0;
    options.loopType = optionValue(words, "--loop_type").toInt();
    options.loopValue = optionValue(words, "--loop_value").toInt();
    options.loopDelay = qMax(0, optionValue(words, "--loop_delay").toInt());

    stop(uuid);
    auto play = std::make_shared<Play>();
    play->uuid = uuid;
    play->name = name;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_plays.insert(uuid, play);
    }
    play->thread = std::thread([this, play, script, options] { this->play(play, script, options); });
    return "ok\n";
}

void SimulatedScriptPlayer::stop(const QString &uuid)
{
    std::shared_ptr<Play> play;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taking the play out under the lock gives it to one caller only, so two stops at once do
        // not join the same thread. The lock is released before the join, since the thread needs
        // it to copy the sink.
        play = m_plays.take(uuid);
    }
    if (!play)
        return;
    {
        std::lock_guard<std::mutex> lock(play->mutex);
        // Set under the play's mutex, so the wake cannot fall between the thread's test of the
        // flag and its wait.
        play->stopping = true;
    }
    play->wake.notify_all();
    if (play->thread.joinable())
        play->thread.join();
}

QByteArray SimulatedScriptPlayer::rename(const QList<QByteArray> &words)
{
    const QString from = QString::fromUtf8(words.value(1));
    const QString to = QString::fromUtf8(words.value(2));
    const QDir folder(m_folder);
    // A name with a space arrives as more words and fails the count. An existing target is refused
    // rather than replaced.
    if (words.size() != 3 || !ScriptNames::isPlainFileName(from) || !ScriptNames::isPlainFileName(to)
        || folder.exists(to) || !QFile::rename(folder.filePath(from), folder.filePath(to)))
        return "rename failed\n";
    return "ok\n";
}

void SimulatedScriptPlayer::play(const std::shared_ptr<Play> &play, const QByteArray &script, Options options)
{
    using namespace std::chrono;
    const QVector<ScriptStep> steps = parseScriptSteps(script);
    Sink sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sink = m_sink;
    }
    const auto started = steady_clock::now();
    // For loop type 1 the value is a length in seconds from the start; 0 or less plays nothing.
    const auto timeUp = started + seconds(qMax(0, options.loopValue));
    auto at = started;
    bool going = true;
    for (int cycle = 0; going; ++cycle) {
        // Even a script of steps at time 0 takes a moment per cycle.
        const auto cycleStart = at;
        // For loop type 0 the value is a number of cycles, at least one. Types other than 0 and 1
        // go on until stopped.
        if (options.loopType == 0 && cycle >= qMax(1, options.loopValue))
            break;
        if (options.loopType == 1 && at >= timeUp)
            break;
        if (cycle > 0 && options.loopDelay > 0) {
            at += seconds(options.loopDelay);
            going = play->sleepUntil(at);
        }
        for (const ScriptStep &step : steps) {
            if (!going)
                break;
            // A step's time is the gap after the step before, in microseconds: 300000 at speed 2
            // waits 150 ms. Adding to the planned time instead of the current one keeps the sink's
            // own delays from piling up.
            at += microseconds(qint64(double(qMax<qint64>(0, step.time)) / options.speed));
            if (options.loopType == 1 && at >= timeUp) {
                going = false;
                break;
            }
            going = play->sleepUntil(at);
            if (going && sink)
                sink(play->uuid, ScriptStep::typeWord(step.type), step.data);
        }
        // A script without steps would spin.
        if (steps.isEmpty())
            break;
        // A cycle shorter than 50 ms is stretched to that, so a script of zero gaps repeats at
        // most 20 times a second.
        at = std::max(at, cycleStart + milliseconds(50));
    }
    std::lock_guard<std::mutex> lock(play->mutex);
    play->ended = true;
}
