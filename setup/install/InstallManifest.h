#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class FolderDescriptor;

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
    // How many folders above it setup made for it (a deep path): removed
    // with it while empty.
    int createdParents = 0;
    // Laid out by the package manager, which removes the programs itself.
    bool packaged = false;
    QStringList desktopEntries;
    // Inside the folder: the files setup installed or that the programs write
    // there, and the data folders setup made. Kept for the record's readers;
    // a removal goes by digests and the programs' own names instead.
    QStringList files;
    QStringList dataFolders;
    QString version;
    // Name inside the folder -> SHA-256 (hex) of each file setup installed,
    // as it was installed: a removal takes a file only while it still has
    // its digest, and takes the folder for an installation only while its
    // programs have theirs.
    QMap<QString, QString> digests;

    // Read from the folder at the path as given, walked from "/" without a
    // link but root's (FolderDescriptor); valid only when the record names
    // this very folder. A package's record read below the package manager's
    // root (packageRoot, not empty) names its folder as seen from that root;
    // folder then holds where it really is.
    static InstallManifest read(const QString &folder, const QString &packageRoot = QString());
    // Read through the folder held open, which walkedPath reached.
    static InstallManifest read(const FolderDescriptor &held, const QString &walkedPath,
                                const QString &packageRoot = QString());
    bool isValid() const { return !folder.isEmpty(); }
    // Into the record of folder, or, given, of the folder that path reaches
    // (a held folder's FolderDescriptor::accessPath()).
    bool write(const QString &at = QString()) const;

    static QString path(const QString &folder);
};
