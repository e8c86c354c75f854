#include "platform/InstallerLauncher.h"

#include "platform/LinuxInstallerLauncher.h"

namespace {
InstallerLauncher *g_override = nullptr;
} // namespace

InstallerLauncher::~InstallerLauncher() = default;

InstallerLauncher *InstallerLauncher::instance()
{
    static LinuxInstallerLauncher system;
    return g_override ? g_override : &system;
}

void InstallerLauncher::setInstance(InstallerLauncher *launcher)
{
    g_override = launcher;
}
