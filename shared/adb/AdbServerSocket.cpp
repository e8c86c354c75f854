/*
 * Derives each form of the adb server's address from one socket path: spec builds on path, command
 * and environmentEntry on spec, and exportLine on environmentEntry. An empty path gives an empty
 * result at each stage.
 */
#include "adb/AdbServerSocket.h"

#include "platform/UserLocalServer.h"

namespace AdbServerSocket {

namespace {
// One character outside the plain set puts the whole text in single quotes; a quote inside closes,
// escapes and reopens them, so a'b becomes 'a'\''b'.
QString quotedForShell(const QString &text)
{
    for (const QChar c : text) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || QStringLiteral("_-./:=@%+,").contains(c);
        if (!plain) {
            QString quoted = text;
            quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
            return QLatin1Char('\'') + quoted + QLatin1Char('\'');
        }
    }
    return text;
}
} // namespace

QString path()
{
    return UserLocalServer::socketPath(QStringLiteral("adb-server"));
}

QString spec()
{
    const QString socket = path();
    return socket.isEmpty() ? QString() : QStringLiteral("localfilesystem:") + socket;
}

QStringList command(const QStringList &arguments, const QString &program)
{
    const QString server = spec();
    if (server.isEmpty())
        return QStringList();
    // The server option goes before the arguments because adb reads its global options ahead of
    // the subcommand.
    return QStringList { program, QStringLiteral("-L"), server } + arguments;
}

QString environmentEntry()
{
    const QString server = spec();
    return server.isEmpty() ? QString() : QLatin1String(kVariable) + QLatin1Char('=') + server;
}

QString exportLine()
{
    const QString entry = environmentEntry();
    return entry.isEmpty() ? QString() : QStringLiteral("export ") + quotedForShell(entry);
}

} // namespace AdbServerSocket
