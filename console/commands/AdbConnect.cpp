#include "commands/AdbConnect.h"

#include "adb/AdbServerSocket.h"
#include "commands/CommandHandlerPeers.h"
#include "util/ProcessExecution.h"

#include <QByteArray>
#include <QStringList>

namespace AdbConnect {

QString adbProgram()
{
    return findProgram(QStringLiteral("adb"));
}

int connectPhoneAdb(CommandHandlerPeers *peers, const QString &uuid, const QString &adbFile)
{
    const int port = peers->enableAdbPort(uuid);
    if (port <= 0)
        return 0;
    const QString device = QStringLiteral("127.0.0.1:%1").arg(port);
    const QStringList command = AdbServerSocket::command({ QStringLiteral("connect"), device }, adbFile);
    QByteArray output;
    if (!command.isEmpty())
        execCommandEx(command, output, nullptr, kAdbWaitMs, kAdbWaitMs);
    return port;
}

} // namespace AdbConnect
