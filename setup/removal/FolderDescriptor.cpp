#include "removal/FolderDescriptor.h"

#include "util/FileDigest.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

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

FolderDescriptor FolderDescriptor::openPath(const QString &absolutePath)
{
    if (!QDir::isAbsolutePath(absolutePath))
        return FolderDescriptor(-1, EINVAL);
    FolderDescriptor folder(::open("/", folderFlags), 0);
    if (!folder.isValid())
        return FolderDescriptor(-1, errno);
    const QStringList parts = QDir::cleanPath(absolutePath).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        folder = folder.openFolder(part);
        if (!folder.isValid())
            return folder;
    }
    return folder;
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

FolderDescriptor::Kind FolderDescriptor::kindOf(const QString &name) const
{
    struct stat st {};
    if (m_fd < 0 || !isSingleName(name)
        || ::fstatat(m_fd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Kind::Missing;
    return kindOfMode(st.st_mode);
}

QString FolderDescriptor::fileSha256(const QString &name) const
{
    if (m_fd < 0 || !isSingleName(name))
        return QString();
    // Not blocking: a pipe of that name must not hold the removal up.
    const int fd = ::openat(m_fd, QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QString();
    struct stat st {};
    QFile file;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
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
