#include "adb/AdbRunnable.h"

#include "adb/AdbServerSocket.h"
#include "platform/UserLocalServer.h"
#include "util/ProcessExecution.h"

#include <QFileInfo>
#include <QMutex>

namespace {

// A start still running on the pool when the console ends would leave a
// server nobody ends: the end waits for it, and no start comes after.
QMutex serverMutex;
bool serverEnded = false;

QString endpoint(int port)
{
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

} // namespace

QByteArray runAdb(const QStringList &arguments, int readLimit, bool registerWait)
{
    // Sized to the read limit, so no output can run past it; the first zero
    // byte ends the output, as it always has for adb's text.
    QByteArray output(readLimit + 1, '\0');
    const QStringList argv = AdbServerSocket::command(arguments);
    if (argv.isEmpty() || !execCommand(argv, output.data(), readLimit, 0, nullptr, true, registerWait))
        return QByteArray();
    output.truncate(int(qstrnlen(output.constData(), uint(output.size()))));
    return output;
}

AdbRunnable::AdbRunnable(const QList<QByteArray> &arguments, ResultCallback callback)
    : m_arguments(arguments)
    , m_callback(std::move(callback))
{
    setAutoDelete(true);
    while (m_arguments.size() < 4)
        m_arguments.append(QByteArray());
}

void AdbRunnable::checkConnection(int port)
{
    const QByteArray state =
        runAdb({QStringLiteral("-s"), endpoint(port), QStringLiteral("get-state")}, kStepReadLimit, false);
    if (state.trimmed() == "device")
        return;
    runAdb({QStringLiteral("disconnect"), endpoint(port)}, kStepReadLimit, false);
    runAdb({QStringLiteral("connect"), endpoint(port)}, kStepReadLimit, false);
}

QByteArray AdbRunnable::startServer()
{
    QMutexLocker lock(&serverMutex);
    if (serverEnded)
        return QByteArray();
    return runAdb({QStringLiteral("start-server")}, kStepReadLimit, false);
}

void AdbRunnable::stopServer()
{
    QMutexLocker lock(&serverMutex);
    serverEnded = true;
    const QString socket = AdbServerSocket::path();
    if (socket.isEmpty() || !QFileInfo::exists(socket) || UserLocalServer::isDeadSocket(socket))
        return;
    QByteArray output;
    execCommandEx(AdbServerSocket::command({QStringLiteral("kill-server")}), output, nullptr, 5000, 5000);
}

QString AdbRunnable::shellCommandLine(int port, const QString &command)
{
    return QStringLiteral("adb -s %1 shell \"%2\"").arg(endpoint(port), command);
}

void AdbRunnable::run()
{
    const int port = QString::fromUtf8(m_arguments.at(1)).toInt();
    const QString command = QString::fromUtf8(m_arguments.at(3));
    checkConnection(port);
    const QByteArray output = runAdb({QStringLiteral("-s"), endpoint(port), QStringLiteral("shell"), command},
                                     kShellReadLimit, true);
    if (m_callback)
        m_callback(m_arguments.at(0), m_arguments.at(2), shellCommandLine(port, command).toUtf8(), output);
}
