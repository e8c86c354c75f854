/*
 * Connects to the server's local socket, writes "exit" and closes again, without reading an
 * answer.
 */
#include "removal/ConsoleExitRequest.h"

#include "platform/UserLocalServer.h"

#include <QLocalSocket>

bool requestConsoleExit(const QString &serverName, int timeoutMs)
{
    const QString path = UserLocalServer::socketPath(serverName);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write("exit");
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    // A socket already closed has nothing to wait for, and waitForDisconnected() expects one still
    // connected.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}
