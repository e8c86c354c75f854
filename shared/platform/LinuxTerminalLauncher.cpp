#include "platform/LinuxTerminalLauncher.h"

#include "platform/DetachedProcess.h"

#include <QStandardPaths>

bool LinuxTerminalLauncher::openTerminal(const QString &folder)
{
    for (const char *name : {"x-terminal-emulator", "xterm"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty() && DetachedProcess::start({program}, folder))
            return true;
    }
    return false;
}
