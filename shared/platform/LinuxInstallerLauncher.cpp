/*
 * Checks that the installer is an existing file, adds the owner's execute permission and starts
 * it, passing on whether the start succeeded.
 */
#include "platform/LinuxInstallerLauncher.h"

#include "platform/DetachedProcess.h"

#include <QFile>
#include <QFileInfo>

bool LinuxInstallerLauncher::startInstaller(const QString &filePath, const QStringList &arguments,
                                            const QString &workingFolder)
{
    const QFileInfo info(filePath);
    if (!info.isFile())
        return false;
    QFile::setPermissions(filePath, QFile::permissions(filePath) | QFileDevice::ExeOwner);
    // The absolute path still names the file when the program starts in another folder.
    return DetachedProcess::start(QStringList{info.absoluteFilePath()} + arguments, workingFolder);
}
