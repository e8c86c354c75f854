#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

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
