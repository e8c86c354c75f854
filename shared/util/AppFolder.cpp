#include "util/AppFolder.h"

#include "config/DevodGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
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
    ::chmod(native.constData(), 0700);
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
