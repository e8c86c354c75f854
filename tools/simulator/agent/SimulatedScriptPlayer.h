#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

// Plays the account's stored scripts on the simulated phones as a phone's
// agent would: "run_script <name> --speed=.. --loop_type=.. --loop_value=..
// --loop_delay=.." plays the script's steps at their times, one play per
// phone on a thread of its own; "query_running_script" names the playing
// script until it ends; "stop_script" ends it; "rename_script <old> <new>"
// renames the stored file.
class SimulatedScriptPlayer
{
public:
    // Where a step goes: its type word and data, on the play's thread.
    using Sink = std::function<void(const QString &uuid, const QByteArray &type, const QByteArray &data)>;

    explicit SimulatedScriptPlayer(const QString &folder);
    ~SimulatedScriptPlayer();
    SimulatedScriptPlayer(const SimulatedScriptPlayer &) = delete;
    SimulatedScriptPlayer &operator=(const SimulatedScriptPlayer &) = delete;

    void setSink(Sink sink);
    // The answer to a script command, false for any other line. Any thread.
    bool hostCommand(const QString &uuid, const QByteArray &line, QByteArray *reply);
    // The script playing on the phone now; empty when none.
    QString running(const QString &uuid) const;

private:
    struct Play;
    struct Options
    {
        double speed = 1.0;
        int loopType = 0;
        int loopValue = 1;
        int loopDelay = 0;
    };

    QByteArray run(const QString &uuid, const QList<QByteArray> &words);
    QByteArray rename(const QList<QByteArray> &words);
    void stop(const QString &uuid);
    void play(const std::shared_ptr<Play> &play, const QByteArray &script, Options options);

    const QString m_folder;
    mutable std::mutex m_mutex;
    Sink m_sink;
    QHash<QString, std::shared_ptr<Play>> m_plays;
};
