/*
 * Writes files and opens them for appending so that no byte lands in a file that another user owns
 * or that has further names. Replacing goes through a new temporary file and a rename. Appending
 * opens the file in place and judges it through its descriptor, so the file checked is the file
 * written. When the name leads to a plain file that is not the user's alone, the name is unlinked
 * and a new file is created under it. The caller has to close the descriptor it gets.
 */
#include "platform/OwnerOnlyFile.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// O_NOFOLLOW makes a link at the last part of the path fail with ELOOP, and O_NONBLOCK makes a
// pipe without a reader fail with ENXIO instead of hanging; openForAppend() tells both cases apart
// by these codes.
constexpr int kOwnerAppendFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

QString ownerFileErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why a plain file is not the user's alone to write; empty when it is.
QString notOwnSingleFile(const struct stat &st)
{
    if (st.st_uid != ::geteuid())
        return QStringLiteral("belongs to user %1").arg(st.st_uid);
    if (st.st_nlink != 1)
        return QStringLiteral("has other names (%1 links to one file)").arg(st.st_nlink);
    return QString();
}

bool writeWholeOwnerFile(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    size_t left = size_t(bytes.size());
    // One call may take only part of the data: if 4 of 10 bytes went, the next round sends the
    // other 6. Empty bytes succeed without a call.
    while (left > 0) {
        const ssize_t written = ::write(fd, at, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        left -= size_t(written);
    }
    return true;
}

// A verified file becomes owner-only and blocking: writes to a plain file
// wait for the disk as any program's do.
QString settleOwnerFile(int fd, const struct stat &st)
{
    // The mask covers the set-id and sticky bits too, so only an exact 0600 skips the change; 0644
    // and 04600 are both narrowed.
    if ((st.st_mode & 07777) != 0600 && ::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        return QStringLiteral("cannot be made private: %1").arg(ownerFileErrorText(errno));
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        return QStringLiteral("cannot be opened: %1").arg(ownerFileErrorText(errno));
    return QString();
}
} // namespace

bool OwnerOnlyFile::write(const QString &path, const QByteArray &bytes)
{
    // Made in the same folder, so the rename stays within one file system and swaps the name in
    // one step. mkostemp fills in the X's in this buffer, which then names the file for rename and
    // unlink.
    QByteArray aside = QFile::encodeName(path) + ".XXXXXX";
    // mkostemp makes it 0600 and new: nothing else is ever opened here.
    const int fd = ::mkostemp(aside.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = writeWholeOwnerFile(fd, bytes);
    const bool closed = ::close(fd) == 0;
    // Closing can report a late write error, so its result also decides whether the old file is
    // replaced.
    if (written && closed && ::rename(aside.constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    ::unlink(aside.constData());
    return false;
}

int OwnerOnlyFile::openForAppend(const QString &path, QString *why, QString *renewed)
{
    if (renewed)
        renewed->clear();
    const auto refuse = [&path, why](const QString &what) {
        if (why)
            *why = QStringLiteral("%1 %2").arg(path, what);
        return -1;
    };
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), kOwnerAppendFlags | O_CREAT, S_IRUSR | S_IWUSR);
    struct stat st {};
    QString other;
    if (fd >= 0) {
        if (::fstat(fd, &st) != 0) {
            const int error = errno;
            ::close(fd);
            return refuse(QStringLiteral("cannot be read: %1").arg(ownerFileErrorText(error)));
        }
        if (!S_ISREG(st.st_mode)) {
            ::close(fd);
            return refuse(QStringLiteral("is not a plain file"));
        }
        // Outlives this block: when not empty, it is the reason given once the name has been taken
        // over.
        other = notOwnSingleFile(st);
        if (other.isEmpty()) {
            const QString problem = settleOwnerFile(fd, st);
            if (!problem.isEmpty()) {
                ::close(fd);
                return refuse(problem);
            }
            if (why)
                why->clear();
            return fd;
        }
        ::close(fd);
    } else {
        const int error = errno;
        if (error == ELOOP)
            return refuse(QStringLiteral("is a link"));
        // A named pipe nobody reads, or a socket.
        if (error == ENXIO)
            return refuse(QStringLiteral("is not a plain file"));
        // Another user's file this user may not open.
        if (error != EACCES || ::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)
            || (other = notOwnSingleFile(st)).isEmpty())
            return refuse(QStringLiteral("cannot be opened: %1").arg(ownerFileErrorText(error)));
    }

    // Only the name is taken back: the file it named keeps its content and
    // mode, under its other names or its owner's.
    struct stat now {};
    // Device and inode must still be those examined above; otherwise something else took the name
    // meanwhile, and it stays.
    if (::lstat(name.constData(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)
        return refuse(QStringLiteral("%1 and changed while it was looked at").arg(other));
    if (::unlink(name.constData()) != 0)
        return refuse(QStringLiteral("%1 and cannot be replaced: %2").arg(other, ownerFileErrorText(errno)));
    // O_EXCL fails if anything appeared at the name since the unlink, so only a file made by this
    // call is accepted.
    fd = ::open(name.constData(), kOwnerAppendFlags | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return refuse(QStringLiteral("cannot be made anew: %1").arg(ownerFileErrorText(errno)));
    QString problem;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !notOwnSingleFile(st).isEmpty())
        problem = QStringLiteral("cannot be made anew");
    else
        problem = settleOwnerFile(fd, st);
    if (!problem.isEmpty()) {
        ::close(fd);
        return refuse(problem);
    }
    if (why)
        why->clear();
    if (renewed)
        *renewed = QStringLiteral("%1 %2: a new file took its name").arg(path, other);
    return fd;
}
