#pragma once

#include "devod_global.h"

#include <QString>
#include <QStringList>

// Starts a downloaded client installer detached from the console, which ends
// right after. The system's launcher is used unless a test puts its own in
// place (it stays owned by the test).
class DEVOD_EXPORT InstallerLauncher
{
public:
    virtual ~InstallerLauncher();

    static InstallerLauncher *instance();
    static void setInstance(InstallerLauncher *launcher);

    // False when the program could not be started.
    virtual bool startInstaller(const QString &filePath, const QStringList &arguments,
                                const QString &workingFolder) = 0;
};
