#include "adb/AdbServerKeeper.h"

#include "adb/AdbServerSocket.h"
#include "platform/ChildEnvironment.h"
#include "platform/ChildProcess.h"
#include "platform/OwnerOnlyFile.h"
#include "platform/ProcessLauncher.h"
#include "platform/UserLocalServer.h"
#include "util/ProcessExecution.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AdbServerKeeper {

namespace {

constexpr int kKeeperPollMs = 10;
// A log past this is begun anew at the next start: each run of the console
// appends to it.
constexpr off_t kMostLogBytes = 1 << 20;

struct KeptServer
{
    // One start, or the end, at a time.
    std::mutex mutex;
    std::atomic<bool> keeps { false };
    std::atomic<bool> ending { false };
    std::atomic<qint64> pid { 0 };
    std::atomic<int> startMs { kStartTimeoutMs };
    std::atomic<int> endWaitMs { kEndWaitMs };
    // Under the mutex.
    std::unique_ptr<ChildProcess> server;
};

KeptServer &kept()
{
    // Never destroyed: a pool thread may still ask while the process ends.
    static KeptServer *const state = new KeptServer;
    return *state;
}

// False once the end has begun.
bool pauseUnlessEnding()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(kKeeperPollMs));
    return !kept().ending;
}

bool stillRuns(ChildProcess &child)
{
    return child.exitCode() == ChildProcess::kStillActive;
}

// Lets go of a kept server that ended, or ends one that never answered.
void dropServer(KeptServer &state)
{
    if (state.server) {
        if (stillRuns(*state.server))
            state.server->terminate(-1);
        state.server->waitForExit();
        state.server.reset();
    }
    state.pid = 0;
}

bool waitUntilNobodyAnswers(const QString &socket, int msecs)
{
    const QDeadlineTimer deadline(msecs);
    while (UserLocalServer::listenerPid(socket) != 0) {
        if (deadline.hasExpired() || !pauseUnlessEnding())
            return false;
    }
    return true;
}

// A server found at the socket is none of this process's: an earlier
// console's, killed or of a version that let it go its own way, still
// holding the relay ports it reached then. It is ended with all it knew,
// never adopted. False when it would not end.
bool endFoundServer(const QString &socket, const QString &program)
{
    const qint64 found = UserLocalServer::listenerPid(socket);
    if (found == 0)
        return true;
    qWarning().noquote() << QStringLiteral("adb: ending the adb server found at %1 (process %2): this console did "
                                           "not start it")
                                .arg(socket)
                                .arg(found);
    char output[4096];
    CommandRun run;
    run.timeoutMsecs = kept().endWaitMs;
    runCommand(AdbServerSocket::command({ QStringLiteral("kill-server") }, program), output, sizeof output - 1,
               run);
    if (waitUntilNobodyAnswers(socket, kept().endWaitMs))
        return true;
    // One that does not heed the request: the listener is the user's own.
    const qint64 still = UserLocalServer::listenerPid(socket);
    if (still > 0 && still != ::getpid())
        ::kill(pid_t(still), SIGKILL);
    return waitUntilNobodyAnswers(socket, kept().endWaitMs);
}

// Where the server writes: its log in the private folder, or nowhere when
// what stands at the log's name is no plain file of the user's alone.
int openServerLog()
{
    QString why;
    const QString path = ChildEnvironment::adbLogPath();
    int fd = path.isEmpty() ? -1 : OwnerOnlyFile::openForAppend(path, &why);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > kMostLogBytes && ::ftruncate(fd, 0) != 0)
            qWarning().noquote() << QStringLiteral("adb: the server's log %1 could not be begun anew").arg(path);
        return fd;
    }
    qWarning().noquote() << QStringLiteral("adb: the server writes no log: %1").arg(why);
    return ::open("/dev/null", O_WRONLY | O_CLOEXEC);
}

Outcome startServer(KeptServer &state, const QString &socket, const QStringList &command)
{
    const int log = openServerLog();
    if (log < 0)
        return Outcome::Failed;
    ProcessLauncher::Options options;
    options.captureOutput = false;
    options.endsWithThisProcess = true;
    // Whatever it starts and still holds ends with it when it is ended.
    options.ownProcessGroup = true;
    options.outputDescriptor = log;
    std::unique_ptr<ChildProcess> child = ProcessLauncher::instance().start(command, options);
    ::close(log);
    if (!child)
        return Outcome::NoProgram;
    child->closeOutput();
    state.pid = child->processId();
    const QDeadlineTimer deadline(state.startMs.load());
    for (;;) {
        if (UserLocalServer::listenerPid(socket) == child->processId()) {
            state.server = std::move(child);
            return Outcome::Serving;
        }
        if (!stillRuns(*child)) {
            state.pid = 0;
            qWarning().noquote() << QStringLiteral("adb: the adb server ended at its start (exit code %1)")
                                        .arg(child->exitCode());
            return Outcome::Failed;
        }
        if (deadline.hasExpired() || !pauseUnlessEnding()) {
            child->terminate(-1);
            child->waitForExit();
            state.pid = 0;
            if (state.ending)
                return Outcome::Ended;
            qWarning().noquote()
                << QStringLiteral("adb: the adb server did not answer within %1 ms").arg(state.startMs.load());
            return Outcome::TimedOut;
        }
    }
}

} // namespace

void keepInThisProcess()
{
    kept().keeps = true;
}

bool keepsServer()
{
    return kept().keeps;
}

Outcome ensureServing(const QString &program)
{
    KeptServer &state = kept();
    if (!state.keeps)
        return Outcome::Serving;
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.ending)
        return Outcome::Ended;
    if (state.server && stillRuns(*state.server))
        return Outcome::Serving;
    dropServer(state);
    const QString socket = AdbServerSocket::path();
    const QString adb = findProgram(program);
    const QStringList command
        = AdbServerSocket::command({ QStringLiteral("nodaemon"), QStringLiteral("server") }, adb);
    if (socket.isEmpty() || command.isEmpty())
        return Outcome::NoProgram;
    if (!endFoundServer(socket, adb))
        return state.ending ? Outcome::Ended : Outcome::Failed;
    return startServer(state, socket, command);
}

void end()
{
    KeptServer &state = kept();
    state.ending = true;
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.server)
        return;
    // Not collected yet, so the number is still the child's.
    if (stillRuns(*state.server)) {
        ::kill(-pid_t(state.server->processId()), SIGTERM);
        const QDeadlineTimer deadline(state.endWaitMs.load());
        while (stillRuns(*state.server) && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(kKeeperPollMs));
    }
    dropServer(state);
    // The socket it left: nobody else of the user's serves there.
    const QString socket = AdbServerSocket::path();
    if (!socket.isEmpty() && UserLocalServer::isDeadSocket(socket))
        QFile::remove(socket);
}

qint64 serverProcessId()
{
    return kept().pid;
}

void resetForTests()
{
    end();
    KeptServer &state = kept();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.keeps = false;
    state.ending = false;
}

void setTimeoutsForTests(int startMs, int endWaitMs)
{
    kept().startMs = startMs;
    kept().endWaitMs = endWaitMs;
}

} // namespace AdbServerKeeper
