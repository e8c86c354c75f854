#include "install/InstallManifest.h"

#include "install/InstallLayout.h"
#include "util/FileDigest.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
const QString group = QStringLiteral("install/");
// A group of its own: the keys above stay as every reader of the record knows them.
const QString digestGroup = QStringLiteral("digests");
} // namespace

QString InstallManifest::path(const QString &folder)
{
    return QDir(folder).filePath(InstallLayout::manifestName());
}

InstallManifest InstallManifest::read(const QString &folder, const QString &packageRoot)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(path(canonical));
    if (canonical.isEmpty() || !file.isFile() || file.isSymLink())
        return {};
    QSettings settings(file.filePath(), QSettings::IniFormat);
    InstallManifest manifest;
    manifest.folder = settings.value(group + QStringLiteral("folder")).toString();
    manifest.packaged = settings.value(group + QStringLiteral("packaged"), false).toBool();
    const QString root = packageRoot.isEmpty() ? QString() : QFileInfo(packageRoot).canonicalFilePath();
    if (root.size() > 1 && manifest.packaged && manifest.folder.startsWith(QLatin1Char('/')))
        manifest.folder = root + manifest.folder;
    // A record copied from another folder does not make this one an installation.
    if (manifest.folder != canonical)
        return {};
    manifest.createdFolder = settings.value(group + QStringLiteral("createdFolder"), false).toBool();
    manifest.createdParents = qBound(0, settings.value(group + QStringLiteral("createdParents"), 0).toInt(), 64);
    manifest.desktopEntries = settings.value(group + QStringLiteral("desktopEntries")).toStringList();
    manifest.files = settings.value(group + QStringLiteral("files")).toStringList();
    manifest.dataFolders = settings.value(group + QStringLiteral("dataFolders")).toStringList();
    manifest.version = settings.value(group + QStringLiteral("version")).toString();
    settings.beginGroup(digestGroup);
    for (const QString &name : settings.allKeys()) {
        const QString digest = settings.value(name).toString();
        if (InstallLayout::isPayloadName(name) && isSha256Hex(digest))
            manifest.digests.insert(name, digest.toLower());
    }
    settings.endGroup();
    return manifest;
}

bool InstallManifest::write() const
{
    QSettings settings(path(folder), QSettings::IniFormat);
    settings.setValue(group + QStringLiteral("folder"), folder);
    settings.setValue(group + QStringLiteral("createdFolder"), createdFolder);
    settings.setValue(group + QStringLiteral("createdParents"), createdParents);
    settings.setValue(group + QStringLiteral("packaged"), packaged);
    settings.setValue(group + QStringLiteral("desktopEntries"), desktopEntries);
    settings.setValue(group + QStringLiteral("files"), files);
    settings.setValue(group + QStringLiteral("dataFolders"), dataFolders);
    settings.setValue(group + QStringLiteral("version"), version);
    settings.remove(digestGroup);
    settings.beginGroup(digestGroup);
    for (auto it = digests.cbegin(); it != digests.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}
