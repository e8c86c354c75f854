#pragma once

#include "SetupResult.h"
#include "install/InstallManifest.h"
#include "removal/FolderDescriptor.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a removal takes out of an installation folder, and what it keeps
// there with why. Everything goes through descriptors of folders opened
// without following links, starting from the installation folder opened once,
// and every folder entered belongs to the installation folder's owner: a
// folder swapped for a link, or renamed, midway makes nothing outside the
// installation go. Setup's own files go only while they have their recorded
// digests; what the programs write, by its names, only where the
// installation is proven setup's (its log lists it), else it is kept.
class FolderRemoval
{
public:
    FolderRemoval(FolderDescriptor &folder, const InstallManifest &manifest);

    // The payload files setup installed, each while as installed, but the
    // setup program's; the payload's folders once empty.
    void removePayload();
    // The programs' files beside them and their folders, whole, while they
    // hold nothing but what the programs write; the screenshots only when
    // asked. Unproven: all of it is kept and named.
    void removeWritten(bool proven, bool removeUserData);
    // The setup program's files, last and only once the other programs are
    // gone; then the record.
    void removeSetupProgram();
    // Names every entry still in the folder that nothing above explained.
    void keepTheRest();

    // Whether the folder holds nothing any more.
    bool isEmpty() const;
    void keep(const QString &name, KeptReason reason, int error = 0, const QString &now = QString());
    // Removes the empty folder name of above while it is the folder held,
    // whose path inside the installation (or, for the installation folder,
    // absolute) is shown, ending in "/". A folder moved away or swapped for
    // a link meanwhile is kept and named with where it went; one that holds
    // anything is kept only when keepNotEmpty says so.
    bool removeHeldFolder(const FolderDescriptor &above, const QString &name, const FolderDescriptor &held,
                          const QString &shown, bool keepNotEmpty);
    const QList<KeptFile> &kept() const { return m_kept; }

private:
    void removeRecord();
    // The folder at a relative path, every part entered without links and
    // owned by the installation's owner; invalid after keeping the part
    // that is not.
    FolderDescriptor enter(const QStringList &parts, const QString &keptName);
    // One folder inside another, with the same checks; shown is its path
    // inside the installation, ending in "/".
    FolderDescriptor enterOne(const FolderDescriptor &from, const QString &part, const QString &shown,
                              const QString &keptName);
    bool removeWrittenFolder(const QString &name, bool removeUserData);
    // Removes a file still as installed, else keeps it as changed.
    void removeIfAsInstalled(const FolderDescriptor &folder, const QString &leaf, const QString &name);

    FolderDescriptor &m_folder;
    const InstallManifest &m_manifest;
    uid_t m_owner;
    QList<KeptFile> m_kept;
};
