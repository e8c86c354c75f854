#pragma once

#include <QString>
#include <QStringList>

// Process-wide values of the console, set at start-up.

// Whether the console's windows are shown; false when it starts in the
// background with a start command, toggled by the boss key.
extern bool consoleShown;
// [debug] wsasock: commands go through the pools.
extern bool gSendThroughPools;
// [debug] max_sync_num: how many phones one synchronisation may drive.
extern int gMaxSyncNum;
// The preview refresh interval in force, in ms.
extern int gRefreshInterval;

// The start-up settings of config.ini as the console applies them.
struct ConsoleStartupSettings
{
    QString apiVersion;      // empty: keep gHostApiVersion
    bool sendThroughPools = true;
    int maxSyncNum = 1000;
    QString host;            // empty: keep gHostAddress
    QStringList hostList;    // empty: keep gHostList
    int refreshInterval = 30000;

    static ConsoleStartupSettings read();
};
