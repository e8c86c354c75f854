#include "platform/LinuxProcessLauncher.h"

#include "platform/ChildExec.h"
#include "platform/ChildProcess.h"


#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Forks the children that end with this process. The kernel sends a child
// its death signal when the thread that forked it ends, not the process: a
// pool's thread that expires would take the child with it. This thread lives
// as long as the process, and forks one child at a time.
class LifelongForker
{
public:
    // The job's result; -1 (errno EAGAIN) when the thread could not be made.
    static pid_t run(const std::function<pid_t()> &job)
    {
        // Never destroyed: its thread waits until the process ends.
        static LifelongForker *const forker = new LifelongForker;
        return forker->call(job);
    }

private:
    LifelongForker()
    {
        try {
            std::thread([this] { serve(); }).detach();
            m_serving = true;
        } catch (const std::system_error &) {
            m_serving = false;
        }
    }

    pid_t call(const std::function<pid_t()> &job)
    {
        if (!m_serving) {
            errno = EAGAIN;
            return -1;
        }
        std::lock_guard<std::mutex> oneAtATime(m_callMutex);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_job = &job;
        m_done = false;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_done; });
        errno = m_error;
        return m_result;
    }

    [[noreturn]] void serve()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_job != nullptr; });
            m_result = (*m_job)();
            m_error = errno;
            m_job = nullptr;
            m_done = true;
            m_changed.notify_all();
        }
    }

    bool m_serving = false;
    std::mutex m_callMutex;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const std::function<pid_t()> *m_job = nullptr;
    bool m_done = false;
    pid_t m_result = -1;
    int m_error = 0;
};

class LinuxChildProcess : public ChildProcess
{
public:
    LinuxChildProcess(pid_t pid, int readFd, bool ownGroup)
        : m_pid(pid)
        , m_readFd(readFd)
        , m_ownGroup(ownGroup)
    {
    }

    ~LinuxChildProcess() override
    {
        closeOutput();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_reaped) {
            // Whoever lets go of a running child still owes the system its
            // exit status, or it stays behind as a zombie.
            const pid_t pid = m_pid;
            std::thread([pid] {
                while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        }
    }

    qint64 processId() const override { return m_pid; }

    qint64 readOutput(char *buffer, qint64 maxSize) override
    {
        if (m_readFd < 0)
            return -1;
        for (;;) {
            const ssize_t n = ::read(m_readFd, buffer, size_t(maxSize));
            if (n >= 0 || errno != EINTR)
                return n;
        }
    }

    void closeOutput() override
    {
        if (m_readFd >= 0) {
            ::close(m_readFd);
            m_readFd = -1;
        }
    }

    void waitForExit() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_reaped)
                return;
        }
        // Waits without collecting the status: until it is collected under the
        // lock the process id cannot be reused, so terminate() never hits a
        // stranger.
        siginfo_t info{};
        while (waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        reapLocked();
    }

    int exitCode() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_reaped) {
            siginfo_t info{};
            if (waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0)
                return kStillActive;
            reapLocked();
        }
        return m_exitCode;
    }

    bool terminate(int exitCode) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_reaped)
            return false;
        m_terminateCode = exitCode;
        m_terminated = true;
        // Not reaped yet, so the group's number is still the child's: it
        // cannot have been handed to another group.
        if (m_ownGroup)
            ::kill(-m_pid, SIGKILL);
        return ::kill(m_pid, SIGKILL) == 0;
    }

private:
    void reapLocked()
    {
        if (m_reaped)
            return;
        int status = 0;
        pid_t done;
        while ((done = waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
        }
        m_reaped = true;
        if (done < 0)
            m_exitCode = -1; // collected elsewhere (SIGCHLD ignored): nothing to report
        else if (m_terminated && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            m_exitCode = m_terminateCode;
        else if (WIFEXITED(status))
            m_exitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            m_exitCode = 128 + WTERMSIG(status);
    }

    const pid_t m_pid;
    int m_readFd;
    const bool m_ownGroup;
    std::mutex m_mutex;
    bool m_reaped = false;
    bool m_terminated = false;
    int m_terminateCode = 0;
    int m_exitCode = kStillActive;
};

} // namespace

std::unique_ptr<ChildProcess> LinuxProcessLauncher::start(const QStringList &arguments, const Options &options)
{
    const ChildExec program(arguments);
    if (!program.isValid())
        return nullptr;

    // Everything the child dups is open before the fork, close-on-exec, so a
    // child started on another thread at the same moment keeps none of it.
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        return nullptr;
    int error[2];
    if (pipe2(error, O_CLOEXEC) != 0) {
        ::close(output[0]);
        ::close(output[1]);
        return nullptr;
    }
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const auto closeAll = [&] {
        for (int fd : { output[0], output[1], error[0], error[1], nothing }) {
            if (fd >= 0)
                ::close(fd);
        }
    };
    if (nothing < 0) {
        closeAll();
        return nullptr;
    }
    const bool captured = options.inheritHandles && options.captureOutput;
    const int to = options.outputDescriptor >= 0 ? options.outputDescriptor : captured ? output[1] : nothing;
    const pid_t parent = ::getpid();

    const auto forkChild = [&]() -> pid_t {
        const pid_t child = ::fork();
        if (child != 0)
            return child;
        if (options.endsWithThisProcess) {
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
                ChildExec::failInChild(error[1], errno);
            // Ended before the line above, this process sends no signal.
            if (::getppid() != parent)
                ::_exit(127);
        }
        if (options.ownProcessGroup)
            ::setpgid(0, 0);
        if (::dup2(nothing, STDIN_FILENO) < 0 || ::dup2(to, STDOUT_FILENO) < 0 || ::dup2(to, STDERR_FILENO) < 0)
            ChildExec::failInChild(error[1], errno);
        program.runInChild(error[1]);
    };
    const pid_t pid = options.endsWithThisProcess ? LifelongForker::run(forkChild) : forkChild();
    if (pid < 0) {
        closeAll();
        return nullptr;
    }
    // Here too, so that the group exists whichever of the two runs first.
    if (options.ownProcessGroup)
        ::setpgid(pid, pid);
    // Only the child may hold the write ends, so reading ends when it and
    // its descendants have closed their output.
    ::close(output[1]);
    ::close(error[1]);
    ::close(nothing);
    const int failed = ChildExec::awaitExec(error[0]);
    ::close(error[0]);
    if (failed != 0) {
        ::close(output[0]);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return nullptr;
    }
    return std::make_unique<LinuxChildProcess>(pid, output[0], options.ownProcessGroup);
}
