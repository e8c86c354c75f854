#pragma once

#include "devod_global.h"
#include "platform/InstallerLauncher.h"

// Makes the file executable for its owner and starts it detached. Raising
// rights is the installer's own business (it asks through the desktop's
// policy agent when it needs them).
class DEVOD_EXPORT LinuxInstallerLauncher : public InstallerLauncher
{
public:
    bool startInstaller(const QString &filePath, const QStringList &arguments,
                        const QString &workingFolder) override;
};
