#include "adb/AdbRunnable.h"

#include "adb/AdbServerKeeper.h"
#include "adb/AdbServerSocket.h"
#include "adb/AdbThreadPoolManager.h"
#include "platform/UserLocalServer.h"
#include "util/ProcessExecution.h"

#include <QFileInfo>

namespace {

// Every adb run of the process. Closed at the end: a run that came after
// the server's stop would start a new server that nobody ends.
CommandRuns &adbRuns()
{
    // Never destroyed: pool threads may still ask when the process ends.
    static CommandRuns *const runs = new CommandRuns;
    return *runs;
}

QString endpoint(int port)
{
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

AdbAnswer runAdbProgram(const QStringList &argv, int readLimit, int timeoutMsecs, bool registerWait,
                        CommandRuns *runs)
{
    AdbAnswer answer;
    if (argv.isEmpty() || readLimit <= 0)
        return answer;
    // Sized to the read limit, so no output can run past it; the first zero
    // byte ends the output, as it always has for adb's text.
    QByteArray output(readLimit + 1, '\0');
    CommandRun run;
    run.timeoutMsecs = timeoutMsecs;
    run.registerWait = registerWait;
    run.runs = runs;
    if (!runCommand(argv, output.data(), readLimit, run))
        return answer;
    output.truncate(int(qstrnlen(output.constData(), uint(output.size()))));
    answer.answered = run.endedByItself;
    answer.cut = !run.endedByItself;
    answer.exitCode = run.exitCode;
    answer.output = output;
    return answer;
}

} // namespace

AdbAnswer askAdb(const QStringList &arguments, int readLimit, int timeoutMsecs, bool registerWait,
                 const QString &program)
{
    // The console's runs find its own server, started when it is not there:
    // never one that adb forks for itself, which would outlive the console.
    AdbAnswer refused;
    switch (AdbServerKeeper::ensureServing(program)) {
    case AdbServerKeeper::Outcome::Serving:
        break;
    case AdbServerKeeper::Outcome::TimedOut:
        refused.cut = true;
        refused.output = AdbRunnable::noAnswerOutput().left(readLimit);
        return refused;
    case AdbServerKeeper::Outcome::Failed:
        refused.output = AdbRunnable::noServerOutput().left(readLimit);
        return refused;
    case AdbServerKeeper::Outcome::NoProgram:
    case AdbServerKeeper::Outcome::Ended:
        return refused;
    }
    return runAdbProgram(AdbServerSocket::command(arguments, program), readLimit, timeoutMsecs, registerWait,
                         &adbRuns());
}

QByteArray runAdb(const QStringList &arguments, int readLimit, bool registerWait, int timeoutMsecs)
{
    return askAdb(arguments, readLimit, timeoutMsecs, registerWait).output;
}

AdbRunnable::AdbRunnable(const QList<QByteArray> &arguments, ResultCallback callback)
    : m_arguments(arguments)
    , m_callback(std::move(callback))
{
    setAutoDelete(true);
    while (m_arguments.size() < 4)
        m_arguments.append(QByteArray());
}

bool AdbRunnable::checkConnection(int port)
{
    const AdbAnswer state = askAdb({ QStringLiteral("-s"), endpoint(port), QStringLiteral("get-state") },
                                   kStepReadLimit, kStepTimeoutMs);
    if (state.cut)
        return false;
    if (state.output.trimmed() == "device")
        return true;
    if (askAdb({ QStringLiteral("disconnect"), endpoint(port) }, kStepReadLimit, kStepTimeoutMs).cut)
        return false;
    return !askAdb({ QStringLiteral("connect"), endpoint(port) }, kStepReadLimit, kStepTimeoutMs).cut;
}

QByteArray AdbRunnable::startServer()
{
    return runAdb({ QStringLiteral("start-server") }, kStepReadLimit, false, kStepTimeoutMs);
}

void AdbRunnable::stopServer()
{
    endRuns();
    AdbServerKeeper::end();
    // A server of the user's that another program of theirs started.
    killServer();
}

void AdbRunnable::endRuns()
{
    CommandRuns &runs = adbRuns();
    runs.close();
    AdbThreadPoolManager::dropQueuedTasks();
    // A start under way normally ends in a moment, and its server then
    // answers the stop below; one that hangs is ended with its server.
    if (!runs.waitForNone(kEndGraceMs)) {
        runs.endAll();
        runs.waitForNone(kEndWaitMs);
    }
}

void AdbRunnable::killServer()
{
    const QString socket = AdbServerSocket::path();
    if (socket.isEmpty() || !QFileInfo::exists(socket) || UserLocalServer::isDeadSocket(socket))
        return;
    // No run of the closed ones: it goes after their end.
    runAdbProgram(AdbServerSocket::command({ QStringLiteral("kill-server") }), kStepReadLimit, kKillServerMs,
                  false, nullptr);
}

QString AdbRunnable::shellCommandLine(int port, const QString &command)
{
    return QStringLiteral("adb -s %1 shell \"%2\"").arg(endpoint(port), command);
}

QByteArray AdbRunnable::noAnswerOutput()
{
    return QStringLiteral("error: adb did not answer within %1 s\n").arg(kStepTimeoutMs / 1000).toUtf8();
}

QByteArray AdbRunnable::noServerOutput()
{
    return QByteArrayLiteral("error: the adb server did not start\n");
}

void AdbRunnable::run()
{
    const int port = QString::fromUtf8(m_arguments.at(1)).toInt();
    const QString command = QString::fromUtf8(m_arguments.at(3));
    // The shell step has no time-out (a command may run long): it is not
    // started when adb's server does not answer.
    const QByteArray output = checkConnection(port)
        ? runAdb({ QStringLiteral("-s"), endpoint(port), QStringLiteral("shell"), command }, kShellReadLimit,
                 true, -1)
        : noAnswerOutput();
    if (m_callback)
        m_callback(m_arguments.at(0), m_arguments.at(2), shellCommandLine(port, command).toUtf8(), output);
}
