/*
 * Returns the replacement launcher while one is set, else the system one, which is built at the
 * first instance() call even if a replacement hides it.
 */
#include "platform/InstallerLauncher.h"

#include "platform/LinuxInstallerLauncher.h"

namespace {
InstallerLauncher *g_installerLauncherReplacement = nullptr;
} // namespace

InstallerLauncher::~InstallerLauncher() = default;

InstallerLauncher *InstallerLauncher::instance()
{
    static LinuxInstallerLauncher system;
    return g_installerLauncherReplacement ? g_installerLauncherReplacement : &system;
}

void InstallerLauncher::setInstance(InstallerLauncher *launcher)
{
    g_installerLauncherReplacement = launcher;
}
