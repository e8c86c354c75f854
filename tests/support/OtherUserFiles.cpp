/*
 * Forks a child that changes user, makes one mkdir or rename, and sends the resulting errno
 * through a pipe to the parent, which blocks until it arrives.
 */
#include "OtherUserFiles.h"

#include "OtherUserClient.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
enum class OtherUserFileStep { MakeFolder, Rename };

int runAsOtherUser(OtherUserFileStep step, const QByteArray &first, const QByteArray &second, mode_t mode)
{
    int result[2];
    if (::pipe2(result, O_CLOEXEC) != 0)
        return errno;
    const pid_t child = ::fork();
    if (child == 0) {
        int error = EPERM;
        if (OtherUserClient::becomeOtherUser()) {
            // The umask inherited from the parent still narrows mode: 0777 under umask 022 makes a
            // 0755 folder.
            const int done = step == OtherUserFileStep::MakeFolder ? ::mkdir(first.constData(), mode)
                                                                   : ::rename(first.constData(), second.constData());
            error = done == 0 ? 0 : errno;
        }
        ::_exit(::write(result[1], &error, sizeof error) == ssize_t(sizeof error) ? 0 : 1);
    }
    ::close(result[1]);
    // The child's word, not its exit status: another part of the process may
    // reap the child before waitpid() does.
    int error = child < 0 ? errno : EPERM;
    // With the parent's write end closed, a child that dies without answering gives end of file
    // here, and the short read becomes EPERM.
    if (child > 0 && ::read(result[0], &error, sizeof error) != ssize_t(sizeof error))
        error = EPERM;
    ::close(result[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return error;
}
} // namespace

namespace OtherUserFiles {

int makeFolder(const QString &path, mode_t mode)
{
    // The path is encoded before the fork, so the child finds its bytes ready and allocates
    // nothing.
    return runAsOtherUser(OtherUserFileStep::MakeFolder, QFile::encodeName(path), QByteArray(), mode);
}

int rename(const QString &from, const QString &to)
{
    return runAsOtherUser(OtherUserFileStep::Rename, QFile::encodeName(from), QFile::encodeName(to), 0);
}

} // namespace OtherUserFiles
