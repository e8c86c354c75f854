#include "platform/LinuxDesktopEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// An entry file is small; anything larger is not one of ours.
constexpr qint64 kMaxEntryBytes = 64 * 1024;
} // namespace

QString LinuxDesktopEntries::folder(bool systemWide) const
{
    if (!systemWide)
        return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    QString first = dirs.section(QLatin1Char(':'), 0, 0);
    if (first.isEmpty() || !QDir::isAbsolutePath(first))
        first = QStringLiteral("/usr/local/share");
    return QDir::cleanPath(first + QStringLiteral("/applications"));
}

QString LinuxDesktopEntries::write(const Entry &entry, bool systemWide)
{
    const QString dir = folder(systemWide);
    if (dir.isEmpty() || entry.id.isEmpty() || entry.id.contains(QLatin1Char('/')) || !QDir().mkpath(dir))
        return QString();
    const QString path = QDir(dir).filePath(entry.id + QStringLiteral(".desktop"));
    // Never write through a link someone left under our name.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        return QString();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(text(entry).toUtf8());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    return file.commit() ? path : QString();
}

bool LinuxDesktopEntries::remove(const QString &path, const QString &owner)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (!path.endsWith(QStringLiteral(".desktop")) || info.isDir())
        return false;
    // A link there is not a file we wrote: it is left alone.
    if (info.isSymLink())
        return true;
    if (info.size() > kMaxEntryBytes)
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    if (owner.isEmpty() || ownerOf(text) != owner)
        return true;
    // The menu folder stays even when empty: it may have been there before us.
    return QFile::remove(path);
}
