/*
 * Starts a program through two forks, so that it is no child of this process, and learns over a
 * pipe whether the start failed.
 */
#include "platform/DetachedProcess.h"

#include "platform/ChildExec.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace DetachedProcess {

bool start(const QStringList &arguments, const QString &workingFolder, bool discardOutput)
{
    const ChildExec program(arguments, workingFolder);
    if (!program.isValid())
        return false;
    int error[2];
    if (pipe2(error, O_CLOEXEC) != 0)
        return false;
    const int nothing = discardOutput ? ::open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
    if (discardOutput && nothing < 0) {
        ::close(error[0]);
        ::close(error[1]);
        return false;
    }

    const pid_t middle = ::fork();
    if (middle == 0) {
        // The program's parent ends at once: the system adopts it, and
        // nobody here waits for it.
        ::setsid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The copy dup2 makes has no close-on-exec flag, so it stays open in the program.
            if (nothing >= 0 && ::dup2(nothing, STDOUT_FILENO) < 0)
                ChildExec::failInChild(error[1], errno);
            program.runInChild(error[1]);
        }
        // Only the middle process sees this fork fail, so it reports through the same pipe.
        if (pid < 0)
            ChildExec::reportInChild(error[1], errno);
        ::_exit(0);
    }
    ::close(error[1]);
    if (nothing >= 0)
        ::close(nothing);
    if (middle < 0) {
        ::close(error[0]);
        return false;
    }
    // The middle process exits right after its fork, so this wait is short and leaves no zombie; a
    // signal merely restarts it.
    while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    const int failed = ChildExec::awaitExec(error[0]);
    ::close(error[0]);
    return failed == 0;
}

} // namespace DetachedProcess
