#pragma once

#include "devod_global.h"
#include "platform/TerminalLauncher.h"

// Debian's x-terminal-emulator, or xterm where that is missing.
class DEVOD_EXPORT LinuxTerminalLauncher : public TerminalLauncher
{
public:
    bool openTerminal(const QString &folder, const QStringList &environment) override;
};
