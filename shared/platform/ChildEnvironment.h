#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include <vector>

// The environment of every program the programs start (adb, aapt, 7za, a
// terminal, the browser, their own programs): the program's own, except that
// temporary files go to a folder of the user's alone. The shared temporary
// folder (/tmp) is open to every user, who can create a name there before the
// child does: adb's server log, $TMPDIR/adb.<user id>.log, planted as a named
// pipe holds adb's server start for ever; as another user's file it makes the
// server die at its start, or lets the other user read the log.
namespace ChildEnvironment {

// <the user's runtime folder>/<project>/tmp (UserLocalServer::runtimeFolder),
// made private (0700) when missing. Empty when there is no private runtime
// folder; the children then get the environment unchanged.
DEVOD_EXPORT QString tempFolder();

// Where the user's adb server writes its log: <tempFolder()>/adb.<user id>.log,
// the name adb gives it in $TMPDIR. The server is the console's child
// (AdbServerKeeper), which opens it for the server. Empty without a
// temporary folder.
DEVOD_EXPORT QString adbLogPath();

// The process's environment with TMPDIR set to tempFolder(), for a QProcess.
// ANDROID_ADB_LOG_PATH names the same folder: adb opens its server's log
// there before a server it forks goes its own way, and a folder is no log,
// so an adb run of any program that finds no server fails to start one,
// which would outlive every program (the console's own runs in the
// foreground and writes no log of its own).
DEVOD_EXPORT QProcessEnvironment processEnvironment();

// The same as "NAME=value" entries, for execve. Made in the parent: a forked
// child may not allocate.
DEVOD_EXPORT std::vector<QByteArray> entries();

} // namespace ChildEnvironment
