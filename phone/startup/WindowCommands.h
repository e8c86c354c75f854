#pragma once

#include <QString>
#include <QStringList>

// The short commands a phone window takes from a second start of itself and
// from the console's push channel: the first token names the command.
enum WindowCommandCode {
    WindowCommandEmpty = 0,
    WindowCommandActivate = 2,
    WindowCommandClose = 3,
    WindowCommandSyncUuid = 4,
    WindowCommandTriggerBossKey = 6,
    WindowCommandUpdateShortcut = 7,
    WindowCommandGetHwnd = 8,
    WindowCommandSetGeometry = 9,
    WindowCommandSaveWindowPos = 10,
    WindowCommandUpdateWebRtc = 11,
    WindowCommandGetUuid = 12,
    WindowCommandRejected = 13,
    // The console arranges the windows through these: on Linux a program
    // cannot read or move another program's windows.
    WindowCommandGetWindowRect = 14,
    WindowCommandRestoreWindow = 15,
    WindowCommandPlaceWindow = 16,
};

// The command's code. errorText is cleared for a known word with enough
// tokens, else it holds the text the sender is answered with.
int lookupWindowCommand(QString *errorText, const QStringList &tokens);
