#pragma once

#include "devod_global.h"

#include <QtGlobal>

// A started child process: the read end of the pipe that carries its standard
// output and standard error, and its process handle. Reading, waiting and the
// exit code belong to the thread that started it; terminate() may come from
// any thread, also while that thread waits.
class DEVOD_EXPORT ChildProcess
{
public:
    // The exit code reported while the process has not ended yet.
    static constexpr int kStillActive = 259;

    // Closes the handles; a process still running goes on running.
    virtual ~ChildProcess();

    virtual qint64 processId() const = 0;
    // Bytes stored, 0 once every writer has closed the pipe, -1 on an error.
    virtual qint64 readOutput(char *buffer, qint64 maxSize) = 0;
    virtual void closeOutput() = 0;
    // No time-out: returns when the process has ended.
    virtual void waitForExit() = 0;
    virtual int exitCode() = 0;
    // Ends the process (SIGKILL), and with it its process group when it was
    // started leading one of its own; its exit code is then the given one.
    // False when it had already ended.
    virtual bool terminate(int exitCode) = 0;
};
