#include "commands/AdbConnect.h"

#include "adb/AdbRunnable.h"
#include "commands/CommandHandlerPeers.h"
#include "util/ProcessExecution.h"

#include <QByteArray>
#include <QStringList>

namespace AdbConnect {

QString adbProgram()
{
    return findProgram(QStringLiteral("adb"));
}

Outcome outcomeOf(bool answered, int exitCode, const QByteArray &output)
{
    // adb says "failed to connect to ..." with exit code 0 when its server
    // answered but the phone did not; it ends with 1 when it reached no server.
    if (!answered || exitCode != 0)
        return Outcome::NoServer;
    for (const QByteArray &line : output.split('\n')) {
        const QByteArray said = line.trimmed();
        if (said.startsWith("connected to ") || said.startsWith("already connected to "))
            return Outcome::Connected;
    }
    return Outcome::NotConnected;
}

Result connectPhoneAdb(CommandHandlerPeers *peers, const QString &uuid, const QString &adbFile)
{
    Result result;
    result.port = peers->enableAdbPort(uuid);
    if (result.port <= 0) {
        result.port = 0;
        return result;
    }
    const QString device = QStringLiteral("127.0.0.1:%1").arg(result.port);
    const AdbAnswer answer = askAdb({ QStringLiteral("connect"), device }, AdbRunnable::kStepReadLimit,
                                    kAdbWaitMs, false, adbFile);
    result.outcome = outcomeOf(answer.answered, answer.exitCode, answer.output);
    return result;
}

} // namespace AdbConnect
