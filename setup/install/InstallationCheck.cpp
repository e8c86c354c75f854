/*
 * Tells an installation from a folder that merely holds a record. verify() compares each required
 * program with its recorded digest through isAsInstalled(), which reaches the file from the held
 * folder one part at a time. holdsOnlyInstallationNames() is the weaker test, by names and file
 * types alone, and reads neither the record nor any program. InstallPathCheck accepts a folder
 * with a valid record when either of them passes.
 */
#include "install/InstallationCheck.h"

#include "install/InstallLayout.h"
#include "install/InstallManifest.h"
#include "install/InstallPathCheck.h"
#include "install/WrittenFiles.h"
#include "removal/FolderDescriptor.h"
#include "util/FileDigest.h"

#include <QDir>
#include <QFileInfo>

namespace InstallationCheck {

bool isAsInstalled(const InstallManifest &manifest, const FolderDescriptor &folder, const QString &name)
{
    const QString digest = manifest.digests.value(name);
    // Without this, a name the record lacks would have an empty digest that could equal an empty
    // result of the hashing.
    if (digest.isEmpty() || !folder.isValid())
        return false;
    QStringList parts = name.split(QLatin1Char('/'));
    const QString leaf = parts.takeLast();
    FolderDescriptor inside;
    const FolderDescriptor *at = &folder;
    for (const QString &part : qAsConst(parts)) {
        // The next folder is opened before the assignment lets go of the one before, so one
        // variable is enough for any depth. "lang/Cloud.qm" opens lang here and hashes Cloud.qm
        // below.
        inside = at->openFolder(part);
        if (!inside.isValid())
            return false;
        at = &inside;
    }
    return at->fileSha256(leaf) == digest;
}

SetupResult verify(const InstallManifest &manifest, const FolderDescriptor &folder)
{
    const QString setupProgram = InstallLayout::setupProgramFiles().first();
    if (!manifest.isValid())
        return SetupResult::failure(SetupError::NotInstalled, manifest.folder);
    for (const QString &name : InstallLayout::programs()) {
        // The digest must be recorded even for a program that is gone. With Marlot gone and the
        // others unchanged the check passes; with Marlot replaced, or Crandel gone, it gives
        // ProgramsChanged.
        if (!manifest.digests.contains(name))
            return SetupResult::failure(SetupError::ProgramsChanged, manifest.folder);
        if (name == setupProgram)
            continue;
        // Gone is what a removal cut short leaves; anything else there must be as installed.
        if (folder.kindOf(name) != FolderDescriptor::Kind::Missing && !isAsInstalled(manifest, folder, name))
            return SetupResult::failure(SetupError::ProgramsChanged, manifest.folder);
    }
    if (!isAsInstalled(manifest, folder, setupProgram))
        return SetupResult::failure(SetupError::ProgramsChanged, manifest.folder);
    return {};
}

SetupResult verify(const InstallManifest &manifest)
{
    if (!manifest.isValid())
        return SetupResult::failure(SetupError::NotInstalled, manifest.folder);
    // If the folder cannot be opened, the descriptor is invalid and isAsInstalled() refuses it, so
    // the result is ProgramsChanged.
    return verify(manifest, FolderDescriptor::openPath(manifest.folder));
}

bool holdsOnlyInstallationNames(const QString &folder)
{
    const QDir dir(folder);
    const QFileInfoList entries
        = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QStringList payloadFolders;
    for (const InstallLayout::PayloadFile &file : InstallLayout::payload()) {
        const QString name = QLatin1String(file.name);
        // "lang/Cloud.qm" yields "lang", the folder whose entries are matched against the payload
        // below.
        if (name.contains(QLatin1Char('/')))
            payloadFolders << name.section(QLatin1Char('/'), 0, 0);
    }
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        // Must come before isDir() and isFile(), which follow links and would judge the target
        // instead.
        if (entry.isSymLink())
            return false;
        if (entry.isDir()) {
            // Only filled for listWritten(); its return value alone decides here.
            QStringList files;
            QStringList folders;
            if (payloadFolders.contains(name)) {
                for (const QString &inside : QDir(entry.absoluteFilePath())
                                                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
                    if (!InstallLayout::isPayloadName(name + QLatin1Char('/') + inside))
                        return false;
                }
            } else if (!WrittenFiles::folders().contains(name) || !WrittenFiles::listWritten(folder, name, &files, &folders)) {
                // Screenshots are the user's whatever they hold.
                if (name != WrittenFiles::screenshotFolder())
                    return false;
            }
            continue;
        }
        if (!entry.isFile())
            return false;
        if (name != InstallLayout::manifestName() && !InstallLayout::isPayloadName(name) && !WrittenFiles::isFolderFile(name))
            return false;
    }
    // An empty or nonexistent folder passes too, so a caller has to have read a valid record
    // first.
    return true;
}

} // namespace InstallationCheck
