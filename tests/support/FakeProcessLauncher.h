#pragma once

#include "platform/ProcessLauncher.h"

#include <QByteArray>
#include <QList>
#include <QMap>

#include <memory>
#include <mutex>

// Stands in for the system's process launcher while it lives: nothing is
// started, each "child" plays a script chosen by its program (arguments[0]).
class FakeProcessLauncher : public ProcessLauncher
{
public:
    struct Script
    {
        bool starts = true;
        QByteArray output;
        int exitCode = 0;
        // Runs until terminate(); otherwise it has ended when it is started.
        bool runsUntilTerminated = false;
    };

    struct Start
    {
        QStringList arguments;
        Options options;
    };

    FakeProcessLauncher();
    ~FakeProcessLauncher() override;

    void setScript(const QString &program, const Script &script);
    void setDefaultScript(const Script &script);
    QList<Start> starts() const;

    std::unique_ptr<ChildProcess> start(const QStringList &arguments, const Options &options) override;

private:
    mutable std::mutex m_mutex;
    QMap<QString, Script> m_scripts;
    Script m_defaultScript;
    QList<Start> m_starts;
};
