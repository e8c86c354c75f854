#include "platform/LinuxProcessLauncher.h"

#include "platform/ChildProcess.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

class LinuxChildProcess : public ChildProcess
{
public:
    LinuxChildProcess(pid_t pid, int readFd)
        : m_pid(pid)
        , m_readFd(readFd)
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
    std::mutex m_mutex;
    bool m_reaped = false;
    bool m_terminated = false;
    int m_terminateCode = 0;
    int m_exitCode = kStillActive;
};

} // namespace

std::unique_ptr<ChildProcess> LinuxProcessLauncher::start(const QStringList &arguments, const Options &options)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return nullptr;

    std::vector<QByteArray> encoded;
    encoded.reserve(size_t(arguments.size()));
    for (const QString &argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return nullptr;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (options.inheritHandles && options.captureOutput) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }

    // The child starts with no blocked signals and a default SIGPIPE, whatever
    // the calling thread or the host program chose for themselves.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const bool hasFolder = encoded.front().contains('/');
    const int error = hasFolder ? posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ)
                                : posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);

    // Only the child may hold the write end, so reading ends when it and its
    // descendants have closed their output.
    ::close(pipeFds[1]);
    if (error != 0) {
        ::close(pipeFds[0]);
        return nullptr;
    }
    return std::make_unique<LinuxChildProcess>(pid, pipeFds[0]);
}
