#pragma once

#include "devod_global.h"

#include <QString>
#include <QStringList>

// What a program of this user leaves behind when it is killed, found and
// removed by the next start. Only this user's files and objects are touched,
// and only those no running process uses. Each returns what it removed.
namespace StaleLeftovers {
// Local-server sockets in `folder` that no process listens on: a connect to
// them is refused.
DEVOD_EXPORT QStringList removeSockets(const QString &folder);
// The shared memory and semaphores PrivateSharedMemory made for keys that
// begin with `keyPrefix` (their key files in the user's runtime folder and
// the System V objects they name) that no process has attached and whose
// creator no longer runs, key files that name nothing any more, and what a
// maker killed before its key file named its objects left.
DEVOD_EXPORT QStringList removeSharedMemory(const QString &keyPrefix);
// The folder at `path` when it is this user's own (not a link) and empty.
DEVOD_EXPORT bool removeEmptyFolder(const QString &path);
// The key file PrivateSharedMemory names for `key` with `prefix` in the
// user's runtime folder.
DEVOD_EXPORT QString nativeKeyFile(const QString &prefix, const QString &key);
} // namespace StaleLeftovers
