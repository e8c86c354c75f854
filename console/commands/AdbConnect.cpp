#include "commands/AdbConnect.h"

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
    QByteArray output;
    execCommandEx({ adbFile, QStringLiteral("connect"), QStringLiteral("127.0.0.1:%1").arg(port) }, output,
                  nullptr, kAdbWaitMs, kAdbWaitMs);
    return port;
}

} // namespace AdbConnect
