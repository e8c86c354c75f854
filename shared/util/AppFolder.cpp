#include "util/AppFolder.h"

#include "config/DevodGlobals.h"
#include "platform/FileCreationMask.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QMutex overrideMutex;
QString overrideFolder;

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists Qt cannot tell; the kernel can.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}
// What was decided for which installation folder; an override changes it.
struct Placement
{
    QString key;
    QString folder;
    bool shared = false;
    QString config;
    QString data;
};
QMutex placementMutex;
Placement placement;

QString setupRecord(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("uninstall.ini"));
}

// The setup program's record of the installation says whether a package put it there.
bool installedByPackage(const QString &folder)
{
    const QString record = setupRecord(folder);
    if (!QFileInfo(record).isFile())
        return false;
    return QSettings(record, QSettings::IniFormat).value(QStringLiteral("install/packaged"), false).toBool();
}

// Setup run by the superuser installs for every user of the machine: root is
// one of them there, and what its console writes must not become everyone's
// defaults. A build tree or a copy, which has no record, stays its own.
bool installedForEveryUser(const QString &folder)
{
    return ::geteuid() == 0 && QFileInfo(setupRecord(folder)).isFile();
}

// Private to the user whatever the umask: others must not read a login.
QString ownFolder(QStandardPaths::StandardLocation base)
{
    QString root = QStandardPaths::writableLocation(base);
    if (root.isEmpty())
        root = QDir::homePath();
    const QString folder = QDir(root).filePath(QString::fromLatin1(projectName));
    QDir().mkpath(root);
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return folder;
    // Narrowed through what was opened: a link put there is not followed.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 07777) != 0700)
        ::fchmod(fd, 0700);
    if (fd >= 0)
        ::close(fd);
    return folder;
}

Placement decide(const QString &folder)
{
    Placement p;
    p.folder = folder;
    // The user's own: theirs and writable. The superuser writes anywhere,
    // so writability alone would put root's files in another's folder.
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    const bool own = ::stat(native.constData(), &st) == 0 && st.st_uid == ::geteuid()
        && ::access(native.constData(), W_OK) == 0;
    p.shared = !own || installedForEveryUser(folder) || installedByPackage(folder);
    if (p.shared) {
        p.config = ownFolder(QStandardPaths::GenericConfigLocation);
        p.data = ownFolder(QStandardPaths::GenericDataLocation);
    } else {
        p.config = folder;
        p.data = folder;
    }
    return p;
}

// What the programs write beside themselves in an installation of the
// user's own; everything else there is the programs'.
const char *const userFileNames[] = {"config.ini*", "config",       "user.bin", "Config.db*", "Cloud.db*",
                                     "Rode.db*",    "RaVadurDef.*", "scripts",  "Screenshot", "gameicons"};
// Deeper than any folder the programs make; a bound all the same.
constexpr int kMaxDepth = 16;

// Takes every access of others from name in folder and, for a folder, from
// all it holds. What is changed is what was opened: links are not followed,
// and another user's entries, and a file with more than one name (another
// file's, given a name here), stay as they are.
void makePrivate(int folder, const char *name, int depth)
{
    struct stat seen {};
    if (::fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || seen.st_uid != ::geteuid()
        || !(S_ISREG(seen.st_mode) || (S_ISDIR(seen.st_mode) && depth <= kMaxDepth)))
        return;
    // Never waits: a named pipe put in its place meanwhile has no writer.
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(folder, name, O_RDONLY | flags);
    // A file its owner may write but not read.
    if (fd < 0 && errno == EACCES && S_ISREG(seen.st_mode))
        fd = ::openat(folder, name, O_WRONLY | flags);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino || st.st_uid != ::geteuid()) {
        ::close(fd);
        return;
    }
    if (S_ISREG(st.st_mode)) {
        if ((st.st_mode & 077) && st.st_nlink == 1)
            ::fchmod(fd, st.st_mode & 07700);
        ::close(fd);
        return;
    }
    if (!S_ISDIR(st.st_mode)) {
        ::close(fd);
        return;
    }
    if (st.st_mode & 077)
        ::fchmod(fd, st.st_mode & 07700);
    DIR *entries = ::fdopendir(fd);
    if (!entries) {
        ::close(fd);
        return;
    }
    while (const dirent *entry = ::readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            makePrivate(::dirfd(entries), entry->d_name, depth + 1);
    }
    ::closedir(entries);
}

void makePrivate(const QString &path)
{
    makePrivate(AT_FDCWD, QFile::encodeName(path).constData(), 0);
}

Placement current()
{
    const QString folder = AppFolder::path();
    // The user's folders follow the environment as it is now.
    const QString key = folder + QLatin1Char('\n') + QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1Char('\n') + QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QMutexLocker lock(&placementMutex);
    if (placement.key != key) {
        placement = decide(folder);
        placement.key = key;
    }
    return placement;
}
} // namespace

QString AppFolder::path()
{
    {
        QMutexLocker lock(&overrideMutex);
        if (!overrideFolder.isEmpty())
            return overrideFolder;
    }
    return executableFolder();
}

QString AppFolder::filePath(const QString &relative)
{
    return QDir(path()).absoluteFilePath(relative);
}

void AppFolder::setOverride(const QString &folder)
{
    QMutexLocker lock(&overrideMutex);
    overrideFolder = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

bool AppFolder::isShared()
{
    return current().shared;
}

QString AppFolder::configPath()
{
    return current().config;
}

QString AppFolder::configFilePath(const QString &relative)
{
    return QDir(configPath()).absoluteFilePath(relative);
}

QString AppFolder::dataPath()
{
    return current().data;
}

QString AppFolder::dataFilePath(const QString &relative)
{
    return QDir(dataPath()).absoluteFilePath(relative);
}

void AppFolder::makeUserFilesPrivate()
{
    FileCreationMask::makePrivate();
    const Placement p = current();
    if (p.shared) {
        makePrivate(p.config);
        makePrivate(p.data);
    } else {
        QStringList filters;
        for (const char *name : userFileNames)
            filters << QLatin1String(name);
        const QStringList names =
            QDir(p.data).entryList(filters, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &name : names)
            makePrivate(QDir(p.data).filePath(name));
    }
    const QString maker = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!maker.isEmpty())
        makePrivate(QDir(maker).filePath(QLatin1String(logDir)));
}
