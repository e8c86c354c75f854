#pragma once

#include "devod_global.h"

#include <QString>
#include <QStringList>

// Where the user's own adb server listens: a socket in the user's private
// runtime folder. adb's usual server port, TCP 5037, is open to every user of
// the machine, and through it every phone the server holds. Every adb run of
// the programs names this server, so the server adb starts for them is the
// user's alone; a shell of the user's reaches it through ADB_SERVER_SOCKET.
namespace AdbServerSocket {

inline constexpr char kVariable[] = "ADB_SERVER_SOCKET";

// <the user's runtime folder>/<project>/adb-server; empty when there is no
// private runtime folder.
DEVOD_EXPORT QString path();
// "localfilesystem:<path>": what adb takes after -L and in ADB_SERVER_SOCKET;
// empty without a path.
DEVOD_EXPORT QString spec();
// program, "-L", spec(), then arguments. Empty, so nothing is run, without a
// private folder: adb would otherwise start its server on TCP 5037.
DEVOD_EXPORT QStringList command(const QStringList &arguments,
                                 const QString &program = QStringLiteral("adb"));
// "ADB_SERVER_SOCKET=localfilesystem:<path>", for a program's environment.
DEVOD_EXPORT QString environmentEntry();
// The same as a shell's "export" line, quoted where the path needs it.
DEVOD_EXPORT QString exportLine();

} // namespace AdbServerSocket
