#include "adb/AdbRunnable.h"

#include "util/AppFolder.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

QString endpoint(int port)
{
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

} // namespace

QByteArray runAdb(const QStringList &arguments, int readLimit, bool registerWait)
{
    Q_UNUSED(registerWait)
    // adb is expected beside the programs; the system's one serves otherwise.
    QString program = QStandardPaths::findExecutable(QStringLiteral("adb"), {AppFolder::path()});
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("adb"));
    if (program.isEmpty())
        return QByteArray();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(30000))
        return QByteArray();
    QByteArray output;
    while (output.size() < readLimit) {
        if (!process.waitForReadyRead(-1))
            break;
        output += process.read(readLimit - output.size());
    }
    process.waitForFinished(-1);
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
    return runAdb({QStringLiteral("start-server")}, kStepReadLimit, false);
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
