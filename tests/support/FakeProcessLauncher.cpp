/*
 * Plays scripted child processes in place of real ones. start() logs the request, picks a script
 * by the first argument and returns a child that serves the script's output and exit code from
 * memory. The launcher's mutex guards the scripts and the log; a child has its own mutex and
 * condition for its running state, so one thread can wait for the exit while another terminates
 * it.
 */
#include "FakeProcessLauncher.h"

#include "platform/ChildProcess.h"

#include <condition_variable>
#include <cstring>

namespace {

class FakeChildProcess : public ChildProcess
{
public:
    // Output is served only if the options both inherit handles and capture output; otherwise the
    // first read returns 0.
    FakeChildProcess(const FakeProcessLauncher::Script &script, const ProcessLauncher::Options &options)
        : m_output(options.inheritHandles && options.captureOutput ? script.output : QByteArray())
        , m_running(script.runsUntilTerminated)
        , m_exitCode(script.exitCode)
    {
    }

    qint64 processId() const override { return 0; }

    qint64 readOutput(char *buffer, qint64 maxSize) override
    {
        if (m_closed)
            return -1;
        // With 10 bytes of output and maxSize 4 the reads return 4, 4, 2 and then 0.
        const qint64 n = qMin<qint64>(maxSize, m_output.size() - m_readPos);
        std::memcpy(buffer, m_output.constData() + m_readPos, size_t(n));
        m_readPos += int(n);
        return n;
    }

    void closeOutput() override { m_closed = true; }

    void waitForExit() override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ended.wait(lock, [this] { return !m_running; });
    }

    int exitCode() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_running ? kStillActive : m_exitCode;
    }

    bool terminate(int exitCode) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A child that has already ended keeps its exit code; a late terminate() changes nothing.
        if (!m_running)
            return false;
        m_running = false;
        m_exitCode = exitCode;
        m_ended.notify_all();
        return true;
    }

private:
    const QByteArray m_output;
    int m_readPos = 0;
    bool m_closed = false;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_running;
    int m_exitCode;
};

} // namespace

FakeProcessLauncher::FakeProcessLauncher()
{
    ProcessLauncher::setInstance(this);
}

FakeProcessLauncher::~FakeProcessLauncher()
{
    ProcessLauncher::setInstance(nullptr);
}

void FakeProcessLauncher::setScript(const QString &program, const Script &script)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scripts.insert(program, script);
}

void FakeProcessLauncher::setDefaultScript(const Script &script)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_defaultScript = script;
}

QList<FakeProcessLauncher::Start> FakeProcessLauncher::starts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_starts;
}

std::unique_ptr<ChildProcess> FakeProcessLauncher::start(const QStringList &arguments, const Options &options)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Logged before the script is looked up, so a start that is scripted to fail shows in starts()
    // too.
    m_starts.append({arguments, options});
    const Script script = m_scripts.value(arguments.value(0), m_defaultScript);
    if (!script.starts)
        return nullptr;
    return std::make_unique<FakeChildProcess>(script, options);
}
