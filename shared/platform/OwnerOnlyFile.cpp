#include "platform/OwnerOnlyFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool OwnerOnlyFile::write(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        ::close(fd);
        return false;
    }
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written;
}

int OwnerOnlyFile::openForAppend(const QString &path, QString *why)
{
    const auto refuse = [&path, why](const QString &what) {
        if (why)
            *why = QStringLiteral("%1 %2").arg(path, what);
        return -1;
    };
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP)
            return refuse(QStringLiteral("is a link"));
        // A named pipe nobody reads, or a socket.
        if (error == ENXIO)
            return refuse(QStringLiteral("is not a plain file"));
        return refuse(QStringLiteral("cannot be opened: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
    }
    struct stat st {};
    QString problem;
    if (::fstat(fd, &st) != 0)
        problem = QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    else if (!S_ISREG(st.st_mode))
        problem = QStringLiteral("is not a plain file");
    else if (st.st_uid != ::geteuid())
        problem = QStringLiteral("belongs to user %1").arg(st.st_uid);
    else if ((st.st_mode & 07777) != 0600 && ::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        problem = QStringLiteral("cannot be made private: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    // Writes to a plain file wait for the disk as any program's do.
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        problem = QStringLiteral("cannot be opened: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (!problem.isEmpty()) {
        ::close(fd);
        return refuse(problem);
    }
    if (why)
        why->clear();
    return fd;
}
