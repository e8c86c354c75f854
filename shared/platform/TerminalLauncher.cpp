#include "platform/TerminalLauncher.h"

#include "platform/LinuxTerminalLauncher.h"

namespace {
TerminalLauncher *g_override = nullptr;
} // namespace

TerminalLauncher::~TerminalLauncher() = default;

TerminalLauncher *TerminalLauncher::instance()
{
    static LinuxTerminalLauncher system;
    return g_override ? g_override : &system;
}

void TerminalLauncher::setInstance(TerminalLauncher *launcher)
{
    g_override = launcher;
}
