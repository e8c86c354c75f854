#include "util/ProcessExecution.h"

#include "platform/ChildProcess.h"
#include "platform/GivenLimitProcess.h"
#include "platform/ProcessLauncher.h"
#include "util/AppFolder.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <mutex>
#include <set>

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

    if (outputSize != 0) {
        int stored = 0;
        while (stored < outputSize) {
            const qint64 n = child->readOutput(output + stored, outputSize - stored);
            if (n <= 0)
                break;
            stored += int(n);
        }
    }
    child->closeOutput();

    if (outputSize != 0) {
        if (registerWait) {
            WaitedProcesses &registry = waitedProcesses();
            {
                std::lock_guard<std::mutex> lock(registry.mutex);
                registry.children.insert(child.get());
            }
            child->waitForExit();
            std::lock_guard<std::mutex> lock(registry.mutex);
            registry.children.erase(child.get());
        } else {
            child->waitForExit();
        }
    }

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
