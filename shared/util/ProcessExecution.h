#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// Runs outside programs and hands back what they printed. No shell is ever
// involved: a command line is split into the program and its arguments
// (splitCommandLine), so ; | & $ < > and the like reach the program as plain
// characters. Callers that build a command from values (paths, user text)
// should pass the argument list instead of a line.
//
// A program named without a folder is looked for in the application folder
// first (adb, 7za sit beside the executables), then on PATH.
//
// All of these block the calling thread until the process has ended or a
// time-out has passed: call them from worker threads.

// Double quotes group words; three double quotes in a row give one literal
// double quote; -o"a b" gives -oa b. Empty words are dropped.
DEVOD_EXPORT QStringList splitCommandLine(const QString &commandLine);
// The file that would be started for a program name.
DEVOD_EXPORT QString findProgram(const QString &program);

// Standard output and standard error go into one pipe; at most outputSize
// bytes are stored in output, with no terminating zero. outputSize 0 starts
// the process and returns at once (exitCode then reads 259 while it runs);
// otherwise the call waits for the process to end, without a time-out. With
// registerWait, terminateWaitedThread() may end the process during that wait.
// The child's standard input is empty. showWindow is passed to the launcher.
// Returns 1 when the process was started, 0 when it could not be (unknown
// program, empty line or one over 4095 characters, no buffer for the output);
// then neither output nor exitCode is written.
DEVOD_EXPORT int execCommand(const char *cmdLine, char *output, int outputSize, int showWindow, int *exitCode,
                             bool inheritHandles, bool registerWait);
DEVOD_EXPORT int execCommand(const QStringList &arguments, char *output, int outputSize, int showWindow,
                             int *exitCode, bool inheritHandles, bool registerWait);
// Ends every process of a registered wait at this moment, with exit code 0.
DEVOD_EXPORT void terminateWaitedThread();

// The runs of one kind of program that the program's end must not wait for
// without limit (adb's, whose server start can hang): at its end the program
// closes them, so that none starts any more, and ends those still running.
// Any thread.
class DEVOD_EXPORT CommandRuns
{
public:
    CommandRuns();
    ~CommandRuns();
    CommandRuns(const CommandRuns &) = delete;
    CommandRuns &operator=(const CommandRuns &) = delete;

    // From now on no run of these starts: runCommand refuses it.
    void close();
    // Ends every run in progress now, and any that entered before close()
    // and starts its process later, at its start: each process with its
    // process group.
    void endAll();
    // True once no run is in progress; false when msecs passed first.
    bool waitForNone(int msecs);

    // What runCommand keeps its runs in.
    struct State;
    std::shared_ptr<State> state() const { return m_state; }

private:
    std::shared_ptr<State> m_state;
};

// One run of runCommand: what it waits for, and what became of it.
struct CommandRun
{
    // Past this many milliseconds the process is ended, with its process
    // group; -1: waits as long as it runs.
    int timeoutMsecs = -1;
    // As execCommand's registerWait: terminateWaitedThread() may end it.
    bool registerWait = false;
    // The runs it belongs to; a closed one does not start it.
    CommandRuns *runs = nullptr;

    // It was started.
    bool started = false;
    // It ended by itself: neither the time-out nor CommandRuns::endAll ended
    // it.
    bool endedByItself = false;
    int exitCode = -1;
};

// Like execCommand with an output buffer (outputSize > 0), for a program that
// may hang: the child leads a process group of its own, so that whatever it
// started and still holds (adb's server before it goes its own way) ends
// with it. Fills run's results; returns run.started.
DEVOD_EXPORT bool runCommand(const QStringList &arguments, char *output, int outputSize, CommandRun &run);

// Standard output only (standard error is dropped). False when the process
// did not start or did not finish in time; then output and exitCode are left
// as they were. A process still running on return is ended.
DEVOD_EXPORT bool execCommandEx(const QString &command, QByteArray &output, int *exitCode);
DEVOD_EXPORT bool execCommandEx(const QStringList &arguments, QByteArray &output, int *exitCode,
                                int startTimeoutMsecs = 30000, int finishTimeoutMsecs = 3600000);

// Standard output and standard error merged, as text in the local 8-bit
// encoding up to the first zero byte. Returns the exit code; 0 with an empty
// text when the process did not start or did not finish in time. A process
// still running on return is ended.
DEVOD_EXPORT int doExtCommand(const QString &command, QString *output);
DEVOD_EXPORT int doExtCommand(const QStringList &arguments, QString *output, int startTimeoutMsecs = 1000,
                              int finishTimeoutMsecs = 10000);
