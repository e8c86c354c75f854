/*
 * Reaches a folder step by step with openat() and then works on its entries through the descriptor
 * gained, one name at a time. walkPath() is the way in for whole paths, openFolder() for a single
 * level below; both give an object that owns its descriptor, or an invalid one carrying the errno.
 * The public methods that take an entry's name refuse one that is not single, and report failure
 * by a plain value such as Missing, -1, false or an empty string.
 */
#include "removal/FolderDescriptor.h"

#include "util/FileDigest.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// O_NOFOLLOW covers only the last part of a path, which is enough because each open is given a
// single part.
const int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// As many links as the kernel itself follows in one path.
constexpr int kMaxLinksOnTheWay = 40;

// Other names would lead out of the folder held: "..", "a/b" where a may be a link, or an absolute
// path, for which openat() ignores the descriptor.
bool isSingleName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
        && name != QLatin1String("..");
}

FolderDescriptor::Kind kindOfMode(mode_t mode)
{
    if (S_ISLNK(mode))
        return FolderDescriptor::Kind::Link;
    if (S_ISDIR(mode))
        return FolderDescriptor::Kind::Folder;
    if (S_ISREG(mode))
        return FolderDescriptor::Kind::File;
    return FolderDescriptor::Kind::Other;
}
} // namespace

FolderDescriptor::~FolderDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FolderDescriptor::FolderDescriptor(FolderDescriptor &&other) noexcept
    : m_fd(other.m_fd)
    , m_error(other.m_error)
{
    // Ownership moves with the number: a second holder would close it again, by then perhaps
    // another file's.
    other.m_fd = -1;
}

FolderDescriptor &FolderDescriptor::operator=(FolderDescriptor &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        m_error = other.m_error;
        other.m_fd = -1;
    }
    return *this;
}

FolderDescriptor FolderDescriptor::openPath(const QString &absolutePath, Walk *walk)
{
    return walkPath(absolutePath, false, walk);
}

FolderDescriptor FolderDescriptor::makePath(const QString &absolutePath, Walk *walk)
{
    return walkPath(absolutePath, true, walk);
}

// Keeps two lists: rest, the parts still to enter, and reached, the real folders already entered.
// A link of root's is resolved by hand, its target put in front of rest. With /home a link to
// /data/home, "/home/u/app" starts with rest [home, u, app]; the link sends the walk back to "/"
// with rest [data, home, u, app], and path ends as "/data/home/u/app".
FolderDescriptor FolderDescriptor::walkPath(const QString &absolutePath, bool make, Walk *walk)
{
    Walk unused;
    Walk &w = walk ? *walk : unused;
    w = Walk();
    if (!QDir::isAbsolutePath(absolutePath))
        return FolderDescriptor(-1, EINVAL);
    FolderDescriptor folder(::open("/", folderFlags), 0);
    if (!folder.isValid())
        return FolderDescriptor(-1, errno);
    // The real folders entered so far, from "/".
    QStringList reached;
    QStringList rest = absolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // cleanPath() matters for a walk cut short, whose unvisited parts may still hold "..": stopped
    // at a missing b, "/a/b/../c" is reported as "/a/c".
    const auto pathOf = [&reached](const QStringList &more) {
        return QDir::cleanPath(QLatin1Char('/') + (reached + more).join(QLatin1Char('/')));
    };
    int links = 0;
    while (!rest.isEmpty()) {
        const QString part = rest.takeFirst();
        if (part == QLatin1String("."))
            continue;
        const QByteArray name = QFile::encodeName(part);
        int fd = ::openat(folder.m_fd, name.constData(), folderFlags);
        if (fd >= 0) {
            folder = FolderDescriptor(fd);
            // ".." of a real folder is its real parent, whatever path led to it.
            if (part == QLatin1String("..")) {
                if (!reached.isEmpty())
                    reached.removeLast();
            } else {
                reached << part;
            }
            continue;
        }
        int error = errno;
        if (error == ENOENT && make) {
            // A failed mkdirat() does not end the walk: somebody else may have made the folder
            // just now, and the open after it decides. made counts only this walk's own.
            if (::mkdirat(folder.m_fd, name.constData(), 0777) == 0)
                ++w.made;
            fd = ::openat(folder.m_fd, name.constData(), folderFlags);
            if (fd >= 0) {
                folder = FolderDescriptor(fd);
                reached << part;
                continue;
            }
            error = errno;
        }
        // With these flags a link fails as ELOOP or ENOTDIR, and a plain file as ENOTDIR too, so
        // the entry itself is looked at.
        if ((error == ELOOP || error == ENOTDIR) && folder.kindOf(part) == Kind::Link) {
            QByteArray target(PATH_MAX, '\0');
            // readlinkat() cuts a long target silently, so a result that fills the whole buffer is
            // taken as cut and refused.
            const ssize_t size = ::readlinkat(folder.m_fd, name.constData(), target.data(), size_t(target.size()));
            // The folder itself is never a link, whoever made it.
            if (rest.isEmpty() || ++links > kMaxLinksOnTheWay || !folder.isRootsLink(part) || size <= 0
                || size >= target.size()) {
                w.refusedLink = pathOf({part});
                return FolderDescriptor(-1, ELOOP);
            }
            target.truncate(int(size));
            if (target.startsWith('/')) {
                folder = FolderDescriptor(::open("/", folderFlags), 0);
                if (!folder.isValid())
                    return FolderDescriptor(-1, errno);
                reached.clear();
            }
            rest = QFile::decodeName(target).split(QLatin1Char('/'), Qt::SkipEmptyParts) + rest;
            continue;
        }
        w.path = pathOf(QStringList{part} + rest);
        return FolderDescriptor(-1, error);
    }
    w.path = pathOf({});
    return folder;
}

// Nobody else may be able to put a link there: in /tmp, mode 1777, even root's own link is refused
// because of the write bits for group and others.
bool FolderDescriptor::isRootsLink(const QString &name) const
{
    struct stat link {};
    struct stat folder {};
    if (m_fd < 0 || ::fstatat(m_fd, QFile::encodeName(name).constData(), &link, AT_SYMLINK_NOFOLLOW) != 0
        || ::fstat(m_fd, &folder) != 0)
        return false;
    return S_ISLNK(link.st_mode) && link.st_uid == 0 && folder.st_uid == 0
        && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString FolderDescriptor::accessPath() const
{
    return m_fd < 0 ? QString() : QStringLiteral("/proc/self/fd/%1").arg(m_fd);
}

FolderDescriptor FolderDescriptor::openFolder(const QString &name) const
{
    if (m_fd < 0 || !isSingleName(name))
        return FolderDescriptor(-1, EINVAL);
    const int fd = ::openat(m_fd, QFile::encodeName(name).constData(), folderFlags);
    return fd >= 0 ? FolderDescriptor(fd) : FolderDescriptor(-1, errno);
}

uid_t FolderDescriptor::owner() const
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return uid_t(-1);
    return st.st_uid;
}

bool FolderDescriptor::status(struct stat *st) const
{
    return m_fd >= 0 && ::fstat(m_fd, st) == 0;
}

bool FolderDescriptor::statusOf(const QString &name, struct stat *st) const
{
    return m_fd >= 0 && isSingleName(name)
        && ::fstatat(m_fd, QFile::encodeName(name).constData(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

QString FolderDescriptor::currentPath() const
{
    struct stat st {};
    // For a removed folder /proc would still give the old path with " (deleted)" added, hence the
    // look at the link count first.
    if (!status(&st) || st.st_nlink == 0)
        return QString();
    QByteArray target(PATH_MAX, '\0');
    const ssize_t size = ::readlink(QFile::encodeName(accessPath()).constData(), target.data(), size_t(target.size()));
    if (size <= 0 || size >= target.size())
        return QString();
    target.truncate(int(size));
    return QFile::decodeName(target);
}

// Each entry's kind is looked up after its name was read, so one removed in between is listed as
// Missing. A read that breaks off returns false, with what was read until then still in entries.
bool FolderDescriptor::list(QList<Entry> *entries) const
{
    entries->clear();
    if (m_fd < 0)
        return false;
    // An open of its own: a duplicate would share the reading position.
    const int fd = ::openat(m_fd, ".", folderFlags);
    if (fd < 0)
        return false;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    for (;;) {
        // readdir() returns null both at the end and on failure; only errno tells which, and
        // kindOf() may have set it in the round before.
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            ok = errno == 0;
            break;
        }
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        entries->append(Entry{name, kindOf(name)});
    }
    ::closedir(dir);
    return ok;
}

// Missing also stands for an entry that could not be looked at, and for a name that is not single.
FolderDescriptor::Kind FolderDescriptor::kindOf(const QString &name) const
{
    struct stat st {};
    if (m_fd < 0 || !isSingleName(name)
        || ::fstatat(m_fd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Kind::Missing;
    return kindOfMode(st.st_mode);
}

int FolderDescriptor::openFile(const QString &name) const
{
    if (m_fd < 0 || !isSingleName(name))
        return -1;
    // Not blocking: a pipe of that name must not hold the removal up.
    const int fd = ::openat(m_fd, QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QString FolderDescriptor::fileSha256(const QString &name) const
{
    const int fd = openFile(name);
    QFile file;
    // Once open() succeeds, file closes fd; until then that is still to be done here.
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return QString();
    }
    return sha256Of(&file);
}

bool FolderDescriptor::removeFile(const QString &name, int *error) const
{
    return removeEntry(name, 0, error);
}

bool FolderDescriptor::removeFolder(const QString &name, int *error) const
{
    return removeEntry(name, AT_REMOVEDIR, error);
}

// A folder can be removed only by name, not by descriptor. So the name is compared with held by
// device and inode before, and held's link count tells afterwards whether it was held that went.
int FolderDescriptor::removeHeldFolder(const QString &name, const FolderDescriptor &held) const
{
    struct stat folder {};
    if (!held.status(&folder))
        return EBADF;
    const auto isThere = [this, &name, &folder] {
        struct stat there {};
        return statusOf(name, &there) && there.st_dev == folder.st_dev && there.st_ino == folder.st_ino;
    };
    // A folder removed is one no name leads to any more.
    const auto isGone = [&held] {
        struct stat now {};
        return held.status(&now) && now.st_nlink == 0;
    };
    int error = ESTALE;
    // An empty folder swapped in between the look and the removal goes in
    // held's place, which stays and is reported so.
    if (isThere() && removeFolder(name, &error))
        return isGone() ? 0 : ESTALE;
    if (isGone())
        return 0;
    // The errno, such as ENOTEMPTY, counts only while name still leads to held; otherwise it may
    // have been about another entry.
    return isThere() ? error : ESTALE;
}

// With flags 0 unlinkat() takes a file or link, with AT_REMOVEDIR an empty folder, and it fails on
// the other sort. *error is written only on failure.
bool FolderDescriptor::removeEntry(const QString &name, int flags, int *error) const
{
    int failure = EINVAL;
    if (m_fd >= 0 && isSingleName(name)) {
        const QByteArray encoded = QFile::encodeName(name);
        if (::unlinkat(m_fd, encoded.constData(), flags) == 0)
            return true;
        failure = errno;
    }
    if (error)
        *error = failure;
    return false;
}
