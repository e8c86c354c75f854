#pragma once

#include "devod_global.h"

#include <QString>
#include <QStringList>

// Opens an interactive terminal window in a folder, detached from the
// program, so that the user can type adb commands there.
class DEVOD_EXPORT TerminalLauncher
{
public:
    virtual ~TerminalLauncher();

    // The process's launcher; a test may put its own in place (it stays
    // owned by the test).
    static TerminalLauncher *instance();
    static void setInstance(TerminalLauncher *launcher);

    // False when no terminal program could be started. environment holds
    // "NAME=value" entries the terminal's shell gets besides this program's.
    virtual bool openTerminal(const QString &folder, const QStringList &environment) = 0;
};
