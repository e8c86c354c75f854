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

// Where adb's server writes its log: <tempFolder()>/adb.<user id>.log, the
// name adb gives it in $TMPDIR. Empty without a temporary folder.
DEVOD_EXPORT QString adbLogPath();

// The process's environment with TMPDIR set to tempFolder() and
// ANDROID_ADB_LOG_PATH to adbLogPath(), for a QProcess.
DEVOD_EXPORT QProcessEnvironment processEnvironment();

// The same as "NAME=value" entries, for execve. Made in the parent: a forked
// child may not allocate.
DEVOD_EXPORT std::vector<QByteArray> entries();

} // namespace ChildEnvironment
