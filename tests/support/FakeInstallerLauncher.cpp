/*
 * Registers itself as the InstallerLauncher instance for its lifetime.
 */
#include "FakeInstallerLauncher.h"

FakeInstallerLauncher::FakeInstallerLauncher(bool starts)
    : m_starts(starts)
{
    InstallerLauncher::setInstance(this);
}

FakeInstallerLauncher::~FakeInstallerLauncher()
{
    InstallerLauncher::setInstance(nullptr);
}

bool FakeInstallerLauncher::startInstaller(const QString &filePath, const QStringList &arguments,
                                           const QString &workingFolder)
{
    // Recorded before the result is returned, so a start set to fail is logged too.
    m_calls.append({filePath, arguments, workingFolder});
    return m_starts;
}
