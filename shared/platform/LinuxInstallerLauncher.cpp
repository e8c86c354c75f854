#include "platform/LinuxInstallerLauncher.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

bool LinuxInstallerLauncher::startInstaller(const QString &filePath, const QStringList &arguments,
                                            const QString &workingFolder)
{
    const QFileInfo info(filePath);
    if (!info.isFile())
        return false;
    QFile::setPermissions(filePath, QFile::permissions(filePath) | QFileDevice::ExeOwner);
    return QProcess::startDetached(info.absoluteFilePath(), arguments, workingFolder);
}
