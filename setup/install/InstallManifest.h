#pragma once

#include <QString>
#include <QStringList>

// The record an installation keeps in its own folder: it says that setup made
// the installation in exactly this folder, whether setup created the folder
// (a removal never deletes a folder it did not create), and which menu
// entries outside it belong to it, and what inside it is its own. A folder
// without a valid record is never touched by a removal.
struct InstallManifest
{
    // The installation folder as written, links resolved.
    QString folder;
    bool createdFolder = false;
    // Laid out by the package manager, which removes the programs itself.
    bool packaged = false;
    QStringList desktopEntries;
    // Inside the folder: the files setup installed or that the programs write
    // there, and the data folders setup made. A removal removes these alone.
    QStringList files;
    QStringList dataFolders;
    QString version;

    // What of files and dataFolders a removal may take: names setup could
    // have put there, whatever else the record says.
    QStringList removableFiles() const;
    QStringList removableDataFolders() const;

    // Read from the folder; valid only when the record names this very folder.
    static InstallManifest read(const QString &folder);
    bool isValid() const { return !folder.isEmpty(); }
    bool write() const;

    static QString path(const QString &folder);
};
