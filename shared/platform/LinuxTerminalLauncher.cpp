/*
 * Opens a terminal window in a folder by trying known program names in order, with any extra
 * environment entries passed through env.
 */
#include "platform/LinuxTerminalLauncher.h"

#include "platform/DetachedProcess.h"

#include <QStandardPaths>

bool LinuxTerminalLauncher::openTerminal(const QString &folder, const QStringList &environment)
{
    for (const char *name : {"x-terminal-emulator", "xterm"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (program.isEmpty())
            continue;
        // env(1) sets the entries and runs the terminal in its place.
        const QStringList command = environment.isEmpty()
            ? QStringList{program}
            : QStringList{QStringLiteral("env")} + environment + QStringList{program};
        // A failed start moves on to the next name; false means that no candidate was both found
        // and started.
        if (DetachedProcess::start(command, folder))
            return true;
    }
    return false;
}
