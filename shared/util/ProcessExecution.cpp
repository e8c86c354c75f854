#include "util/ProcessExecution.h"

#include "platform/ChildProcess.h"
#include "platform/GivenLimitProcess.h"
#include "platform/ProcessLauncher.h"
#include "util/AppFolder.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

constexpr int kMaxCommandLineChars = 4095;

// The children of registered waits, so that a stop button on another thread
// can end them.
struct WaitedProcesses
{
    std::mutex mutex;
    std::set<ChildProcess *> children;
};

WaitedProcesses &waitedProcesses()
{
    static WaitedProcesses registry;
    return registry;
}

// A runCommand run in progress, as the time-out and CommandRuns see it.
struct LiveRun
{
    explicit LiveRun(ChildProcess *process)
        : child(process)
    {
    }
    // Called under the lock of whoever holds the run, which the run's thread
    // takes before it lets the process go.
    void end()
    {
        if (child->terminate(-1))
            cut = true;
    }

    ChildProcess *const child;
    std::atomic<bool> cut { false };
};

// Ends the runs whose time is up: one thread for every run of the process,
// started with the first run that has a time-out and never ended.
class Deadlines
{
public:
    static Deadlines &instance()
    {
        // Never destroyed: its thread may still wait when the process ends.
        static Deadlines *const deadlines = new Deadlines;
        return *deadlines;
    }

    void add(LiveRun *run, int msecs)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_started) {
            std::thread([this] { watch(); }).detach();
            m_started = true;
        }
        m_due.emplace(std::chrono::steady_clock::now() + std::chrono::milliseconds(msecs), run);
        m_changed.notify_all();
    }

    void remove(LiveRun *run)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_due.begin(); it != m_due.end();) {
            if (it->second == run)
                it = m_due.erase(it);
            else
                ++it;
        }
    }

private:
    Deadlines() = default;

    [[noreturn]] void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (m_due.empty()) {
                m_changed.wait(lock);
                continue;
            }
            const auto first = m_due.begin();
            // A copy: the entry may go while the lock is let go.
            const std::chrono::steady_clock::time_point due = first->first;
            if (std::chrono::steady_clock::now() < due) {
                m_changed.wait_until(lock, due);
                continue;
            }
            first->second->end();
            m_due.erase(first);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::multimap<std::chrono::steady_clock::time_point, LiveRun *> m_due;
    bool m_started = false;
};

// Reads at most outputSize bytes of the child's output, then waits for its
// end; registered for terminateWaitedThread when asked, once the output is
// read.
void collectAndWait(ChildProcess &child, char *output, int outputSize, bool registerWait)
{
    int stored = 0;
    while (stored < outputSize) {
        const qint64 n = child.readOutput(output + stored, outputSize - stored);
        if (n <= 0)
            break;
        stored += int(n);
    }
    child.closeOutput();
    if (!registerWait) {
        child.waitForExit();
        return;
    }
    WaitedProcesses &registry = waitedProcesses();
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.children.insert(&child);
    }
    child.waitForExit();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.children.erase(&child);
}

QStringList withProgramFound(QStringList arguments)
{
    if (!arguments.isEmpty())
        arguments.first() = findProgram(arguments.first());
    return arguments;
}

// Starts the process with the Qt process class; false when it did not start
// or end in time.
bool runQtProcess(QProcess &process, const QStringList &arguments, int startTimeoutMsecs, int finishTimeoutMsecs)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return false;
    const QStringList found = withProgramFound(arguments);
    process.setProgram(found.first());
    process.setArguments(found.mid(1));
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(startTimeoutMsecs))
        return false;
    // Nothing is ever written to the child: a child that reads its input must
    // see the end of it at once instead of waiting until the time-out.
    process.closeWriteChannel();
    return process.waitForFinished(finishTimeoutMsecs);
}

} // namespace

QStringList splitCommandLine(const QString &commandLine)
{
    return QProcess::splitCommand(commandLine);
}

QString findProgram(const QString &program)
{
    if (program.isEmpty() || program.contains('/'))
        return program;
    const QFileInfo beside(AppFolder::filePath(program));
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    const QString onPath = QStandardPaths::findExecutable(program);
    return onPath.isEmpty() ? program : onPath;
}

int execCommand(const char *cmdLine, char *output, int outputSize, int showWindow, int *exitCode,
                bool inheritHandles, bool registerWait)
{
    if (!cmdLine)
        return 0;
    const QString line = QString::fromLocal8Bit(cmdLine);
    if (line.size() > kMaxCommandLineChars)
        return 0;
    return execCommand(splitCommandLine(line), output, outputSize, showWindow, exitCode, inheritHandles,
                       registerWait);
}

int execCommand(const QStringList &arguments, char *output, int outputSize, int showWindow, int *exitCode,
                bool inheritHandles, bool registerWait)
{
    if (arguments.isEmpty() || outputSize < 0 || (outputSize > 0 && !output))
        return 0;

    ProcessLauncher::Options options;
    options.showWindow = showWindow;
    options.inheritHandles = inheritHandles;
    // A pipe that nobody reads would end the child at its first write.
    options.captureOutput = outputSize != 0;
    std::unique_ptr<ChildProcess> child = ProcessLauncher::instance().start(withProgramFound(arguments), options);
    if (!child)
        return 0;

    if (outputSize != 0)
        collectAndWait(*child, output, outputSize, registerWait);
    else
        child->closeOutput();

    if (exitCode)
        *exitCode = child->exitCode();
    return 1;
}

void terminateWaitedThread()
{
    WaitedProcesses &registry = waitedProcesses();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (ChildProcess *child : registry.children)
        child->terminate(0);
    registry.children.clear();
}

struct CommandRuns::State
{
    bool enter()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (closed)
            return false;
        ++inside;
        return true;
    }

    void leave()
    {
        std::lock_guard<std::mutex> lock(mutex);
        --inside;
        changed.notify_all();
    }

    void attach(LiveRun *run)
    {
        std::lock_guard<std::mutex> lock(mutex);
        live.insert(run);
        if (ending)
            run->end();
    }

    void detach(LiveRun *run)
    {
        std::lock_guard<std::mutex> lock(mutex);
        live.erase(run);
    }

    std::mutex mutex;
    std::condition_variable changed;
    // Runs between their entry and their end, started or not.
    int inside = 0;
    bool closed = false;
    bool ending = false;
    std::set<LiveRun *> live;
};

CommandRuns::CommandRuns()
    : m_state(std::make_shared<State>())
{
}

CommandRuns::~CommandRuns() = default;

void CommandRuns::close()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->closed = true;
}

void CommandRuns::endAll()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->ending = true;
    for (LiveRun *run : m_state->live)
        run->end();
}

bool CommandRuns::waitForNone(int msecs)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    return m_state->changed.wait_for(lock, std::chrono::milliseconds(qMax(0, msecs)),
                                     [this] { return m_state->inside == 0; });
}

bool runCommand(const QStringList &arguments, char *output, int outputSize, CommandRun &run)
{
    run.started = false;
    run.endedByItself = false;
    run.exitCode = -1;
    if (arguments.isEmpty() || outputSize <= 0 || !output)
        return false;
    const std::shared_ptr<CommandRuns::State> runs = run.runs ? run.runs->state() : nullptr;
    if (runs && !runs->enter())
        return false;

    ProcessLauncher::Options options;
    options.ownProcessGroup = true;
    std::unique_ptr<ChildProcess> child
        = ProcessLauncher::instance().start(withProgramFound(arguments), options);
    if (!child) {
        if (runs)
            runs->leave();
        return false;
    }
    LiveRun live(child.get());
    if (runs)
        runs->attach(&live);
    if (run.timeoutMsecs >= 0)
        Deadlines::instance().add(&live, run.timeoutMsecs);
    collectAndWait(*child, output, outputSize, run.registerWait);
    // Neither may touch the process once it is let go.
    Deadlines::instance().remove(&live);
    if (runs) {
        runs->detach(&live);
        runs->leave();
    }
    run.started = true;
    run.endedByItself = !live.cut;
    run.exitCode = child->exitCode();
    return true;
}

bool execCommandEx(const QString &command, QByteArray &output, int *exitCode)
{
    return execCommandEx(splitCommandLine(command), output, exitCode);
}

bool execCommandEx(const QStringList &arguments, QByteArray &output, int *exitCode, int startTimeoutMsecs,
                   int finishTimeoutMsecs)
{
    GivenLimitProcess process;
    if (!runQtProcess(process, arguments, startTimeoutMsecs, finishTimeoutMsecs))
        return false;
    output = process.readAllStandardOutput();
    if (exitCode)
        *exitCode = process.exitCode();
    return true;
}

int doExtCommand(const QString &command, QString *output)
{
    return doExtCommand(splitCommandLine(command), output);
}

int doExtCommand(const QStringList &arguments, QString *output, int startTimeoutMsecs, int finishTimeoutMsecs)
{
    if (output)
        output->clear();
    GivenLimitProcess process;
    process.setReadChannel(QProcess::StandardOutput);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!runQtProcess(process, arguments, startTimeoutMsecs, finishTimeoutMsecs))
        return 0;
    QByteArray bytes = process.readAll();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    if (output)
        *output = QString::fromLocal8Bit(bytes);
    return process.exitCode();
}
