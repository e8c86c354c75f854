#pragma once

// For the setup tests, which link the setup program's core.
#include "install/InstallLayout.h"
#include "install/InstallManifest.h"
#include "util/FileDigest.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

// The record the Debian package carries in its folder, as the package is
// packed (setup/debian/DebianFiles.cmake.in): the folder where it lies, made
// by the package manager, and the digest of every file the folder holds.
inline bool writePackageRecord(const QString &folder)
{
    InstallManifest record;
    record.folder = QFileInfo(folder).canonicalFilePath();
    record.packaged = true;
    const QDir base(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = base.relativeFilePath(it.next());
        if (name == InstallLayout::manifestName() || name == QLatin1String("channel.ini"))
            continue;
        record.files << name;
        record.digests.insert(name, fileSha256(base.filePath(name)));
    }
    record.files.sort();
    return !record.folder.isEmpty() && record.write();
}
