#include "install/InstallationCheck.h"

#include "install/InstallLayout.h"
#include "install/InstallManifest.h"
#include "install/InstallPathCheck.h"
#include "install/WrittenFiles.h"
#include "util/FileDigest.h"

#include <QDir>
#include <QFileInfo>

namespace InstallationCheck {

bool isAsInstalled(const InstallManifest &manifest, const QString &name)
{
    const QString digest = manifest.digests.value(name);
    if (digest.isEmpty() || !InstallPathCheck::reachedWithoutLinks(manifest.folder, name))
        return false;
    const QFileInfo file(QDir(manifest.folder).filePath(name));
    return file.isFile() && !file.isSymLink() && fileSha256(file.absoluteFilePath()) == digest;
}

SetupResult verify(const InstallManifest &manifest)
{
    const QString setupProgram = InstallLayout::setupProgramFiles().first();
    if (!manifest.isValid())
        return SetupResult::failure(SetupError::NotInstalled, manifest.folder);
    for (const QString &name : InstallLayout::programs()) {
        if (!manifest.digests.contains(name))
            return SetupResult::failure(SetupError::ProgramsChanged, manifest.folder);
        if (name == setupProgram)
            continue;
        const QFileInfo file(QDir(manifest.folder).filePath(name));
        // Gone is what a removal cut short leaves; anything else there must be as installed.
        if ((file.exists() || file.isSymLink()) && !isAsInstalled(manifest, name))
            return SetupResult::failure(SetupError::ProgramsChanged, manifest.folder);
    }
    if (!isAsInstalled(manifest, setupProgram))
        return SetupResult::failure(SetupError::ProgramsChanged, manifest.folder);
    return {};
}

bool holdsOnlyInstallationNames(const QString &folder)
{
    const QDir dir(folder);
    const QFileInfoList entries
        = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QStringList payloadFolders;
    for (const InstallLayout::PayloadFile &file : InstallLayout::payload()) {
        const QString name = QLatin1String(file.name);
        if (name.contains(QLatin1Char('/')))
            payloadFolders << name.section(QLatin1Char('/'), 0, 0);
    }
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (entry.isSymLink())
            return false;
        if (entry.isDir()) {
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
    return true;
}

} // namespace InstallationCheck
