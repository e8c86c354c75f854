#pragma once

#include <QString>
#include <QStringList>

// The record an installation keeps in its own folder: it says that setup made
// the installation in exactly this folder, whether setup created the folder
// (a removal never deletes a folder it did not create), and which menu
// entries outside it belong to it. A folder without a valid record is never
// touched by a removal.
struct InstallManifest
{
    // The installation folder as written, links resolved.
    QString folder;
    bool createdFolder = false;
    // Laid out by the package manager, which removes the programs itself.
    bool packaged = false;
    QStringList desktopEntries;
    QString version;

    // Read from the folder; valid only when the record names this very folder.
    static InstallManifest read(const QString &folder);
    bool isValid() const { return !folder.isEmpty(); }
    bool write() const;

    static QString path(const QString &folder);
};
