#pragma once

#include "devod_global.h"

#include <QString>

// The user's own adb server as the console keeps it: a child of the console
// that the kernel ends when the console ends, however it ends (killed or
// crashed too), serving the socket in the private runtime folder
// (AdbServerSocket).
//
// adb's own start ("adb start-server", or any adb run that finds no server)
// forks a server that goes its own way and outlives the program that ran
// adb: a killed console left one that still knew every relay port it had
// reached, and reconnected to whoever listened there next. So the keeping
// program starts the server itself, in the foreground ("nodaemon server")
// as its direct child, before each adb run of its own that finds it gone; a
// server found at the socket that is not its child (an earlier console's)
// is ended first, with every address it knew. No other adb run of any
// program can start a server (ChildEnvironment).
namespace AdbServerKeeper {

// How long a start may take until the server answers.
inline constexpr int kStartTimeoutMs = 10000;
// How long a server asked to end (the found one, or the kept one at the
// end) is given before it is killed.
inline constexpr int kEndWaitMs = 3000;

enum class Outcome {
    // The kept server answers at the socket.
    Serving,
    // No adb to run, or no private runtime folder.
    NoProgram,
    // adb ran but ended, or answered nowhere, before its time was up.
    Failed,
    // It did not answer within kStartTimeoutMs, and was ended.
    TimedOut,
    // The end has begun: no server starts any more.
    Ended,
};

// The console, once at its start: this process keeps the user's adb server.
DEVOD_EXPORT void keepInThisProcess();
DEVOD_EXPORT bool keepsServer();

// In the keeping process: makes sure the server that answers at the socket
// is this process's child, starting one when it is not (program: the adb to
// run, a name looked up beside the programs first). Blocks until it answers
// (kStartTimeoutMs and a found server's end at most); one start at a time.
// Any thread. In another process: Serving, doing nothing.
DEVOD_EXPORT Outcome ensureServing(const QString &program = QStringLiteral("adb"));

// The keeping process's end: no server starts from now on, and the kept one
// is asked to end (SIGTERM) and killed after kEndWaitMs. A start under way
// is cut short. Any thread; bounded.
DEVOD_EXPORT void end();

// The process of the server last started; 0 before the first start, after
// a start that failed and after the end.
DEVOD_EXPORT qint64 serverProcessId();

// Tests: the process keeps no server any more (the kept one is ended) and a
// later keepInThisProcess starts afresh; and shorter waits than
// kStartTimeoutMs and kEndWaitMs.
DEVOD_EXPORT void resetForTests();
DEVOD_EXPORT void setTimeoutsForTests(int startMs, int endWaitMs);

} // namespace AdbServerKeeper
