/*
 * Hands out one process-wide launcher: whatever setInstance() stored wins, and null there brings
 * back the Linux one, built on the first instance() call.
 */
#include "platform/TerminalLauncher.h"

#include "platform/LinuxTerminalLauncher.h"

namespace {
TerminalLauncher *g_terminalLauncherReplacement = nullptr;
} // namespace

TerminalLauncher::~TerminalLauncher() = default;

TerminalLauncher *TerminalLauncher::instance()
{
    static LinuxTerminalLauncher system;
    return g_terminalLauncherReplacement ? g_terminalLauncherReplacement : &system;
}

void TerminalLauncher::setInstance(TerminalLauncher *launcher)
{
    g_terminalLauncherReplacement = launcher;
}
