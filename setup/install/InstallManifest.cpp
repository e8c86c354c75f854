#include "install/InstallManifest.h"

#include "install/InstallLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
const QString group = QStringLiteral("install/");
} // namespace

QStringList InstallManifest::removableFiles() const
{
    QStringList names;
    for (const QString &name : files) {
        if (InstallLayout::isInstalledFileName(name) && !names.contains(name))
            names << name;
    }
    return names;
}

QStringList InstallManifest::removableDataFolders() const
{
    QStringList names;
    for (const QString &name : dataFolders) {
        if (InstallLayout::dataFolders().contains(name) && !names.contains(name))
            names << name;
    }
    return names;
}

QString InstallManifest::path(const QString &folder)
{
    return QDir(folder).filePath(InstallLayout::manifestName());
}

InstallManifest InstallManifest::read(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(path(canonical));
    if (canonical.isEmpty() || !file.isFile() || file.isSymLink())
        return {};
    const QSettings settings(file.filePath(), QSettings::IniFormat);
    InstallManifest manifest;
    manifest.folder = settings.value(group + QStringLiteral("folder")).toString();
    // A record copied from another folder does not make this one an installation.
    if (manifest.folder != canonical)
        return {};
    manifest.createdFolder = settings.value(group + QStringLiteral("createdFolder"), false).toBool();
    manifest.packaged = settings.value(group + QStringLiteral("packaged"), false).toBool();
    manifest.desktopEntries = settings.value(group + QStringLiteral("desktopEntries")).toStringList();
    manifest.files = settings.value(group + QStringLiteral("files")).toStringList();
    manifest.dataFolders = settings.value(group + QStringLiteral("dataFolders")).toStringList();
    manifest.version = settings.value(group + QStringLiteral("version")).toString();
    return manifest;
}

bool InstallManifest::write() const
{
    QSettings settings(path(folder), QSettings::IniFormat);
    settings.setValue(group + QStringLiteral("folder"), folder);
    settings.setValue(group + QStringLiteral("createdFolder"), createdFolder);
    settings.setValue(group + QStringLiteral("packaged"), packaged);
    settings.setValue(group + QStringLiteral("desktopEntries"), desktopEntries);
    settings.setValue(group + QStringLiteral("files"), files);
    settings.setValue(group + QStringLiteral("dataFolders"), dataFolders);
    settings.setValue(group + QStringLiteral("version"), version);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
