#pragma once

#include "devod_global.h"

#include <QStringList>

#include <memory>

class ChildProcess;

// Starts programs from argument vectors, never through a shell, with their
// standard output and standard error joined in one pipe. The system's
// launcher is used unless a test puts a fake in its place.
class DEVOD_EXPORT ProcessLauncher
{
public:
    struct Options
    {
        // How a window of the child is shown; programs here open none, so it
        // is only passed along.
        int showWindow = 0;
        // False: the child's output does not reach the pipe.
        bool inheritHandles = true;
        // False: nobody reads the output; it is thrown away instead of
        // failing the child's writes.
        bool captureOutput = true;
        // The child leads a process group of its own, and ChildProcess::
        // terminate() ends the whole group: also what the child started and
        // still holds (adb's server while it starts, before it goes its own
        // way).
        bool ownProcessGroup = false;
        // The kernel ends the child (SIGKILL) when this process ends, however
        // it ends, killed or crashed too: a helper that must not outlive it.
        bool endsWithThisProcess = false;
        // At least 0: the child's standard output and error go to this
        // descriptor (a log file) instead of the pipe; nothing is captured.
        int outputDescriptor = -1;
    };

    virtual ~ProcessLauncher();

    // arguments.first() is the program: a path, or a name looked up on PATH.
    // Null when the pipe or the process cannot be made.
    virtual std::unique_ptr<ChildProcess> start(const QStringList &arguments, const Options &options) = 0;

    static ProcessLauncher &instance();
    // Null restores the system's launcher. Set it before processes are started.
    static void setInstance(ProcessLauncher *launcher);
};
