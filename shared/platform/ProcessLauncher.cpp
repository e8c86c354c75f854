/*
 * Picks the launcher in use: the one set by setInstance(), which is never deleted here, or a
 * system launcher built on first need.
 */
#include "platform/ProcessLauncher.h"

#include "platform/LinuxProcessLauncher.h"

#include <atomic>

namespace {
std::atomic<ProcessLauncher *> g_launcher{nullptr};
}

ProcessLauncher::~ProcessLauncher() = default;

ProcessLauncher &ProcessLauncher::instance()
{
    if (ProcessLauncher *launcher = g_launcher.load())
        return *launcher;
    static LinuxProcessLauncher system;
    return system;
}

void ProcessLauncher::setInstance(ProcessLauncher *launcher)
{
    g_launcher = launcher;
}
