#include "platform/LinuxTerminalLauncher.h"

#include <QProcess>
#include <QStandardPaths>

bool LinuxTerminalLauncher::openTerminal(const QString &folder)
{
    for (const char *name : {"x-terminal-emulator", "xterm"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty() && QProcess::startDetached(program, {}, folder))
            return true;
    }
    return false;
}
