#pragma once

#include "devod_global.h"

#include <QString>
#include <QStringList>

// What a program of this user leaves behind when it is killed, found and
// removed by the next start. Only this user's files and objects are touched,
// and only those no running process uses. Each returns what it removed.
namespace StaleLeftovers {
// Local-server sockets in `folder` that no process listens on.
DEVOD_EXPORT QStringList removeSockets(const QString &folder);
// The shared memory and semaphores QSharedMemory made for keys that begin
// with `keyPrefix` (their files in the temporary folder and the System V
// objects behind them) that no process has attached.
DEVOD_EXPORT QStringList removeSharedMemory(const QString &keyPrefix);
} // namespace StaleLeftovers
