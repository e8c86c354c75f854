#pragma once

#include "devod_global.h"

#include <QString>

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

    // False when no terminal program could be started.
    virtual bool openTerminal(const QString &folder) = 0;
};
