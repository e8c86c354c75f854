/*
 * Defines the process-wide values with their defaults and reads the start-up settings into a
 * separate struct. Reading changes none of the globals; the caller has to apply the result.
 */
#include "shell/ConsoleGlobals.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"

bool consoleShown = true;
bool gSendThroughPools = true;
int gMaxSyncNum = 1000;
int gRefreshInterval = 30000;

ConsoleStartupSettings ConsoleStartupSettings::read()
{
    const RodeConfig *config = RodeConfig::getInstance();
    ConsoleStartupSettings s;
    s.apiVersion = config->getRodeConfig(ConfigKeys::Debug::testapi).toString();
    s.sendThroughPools = config->getRodeConfig(ConfigKeys::Debug::wsasock).toBool();
    bool ok = false;
    // Text that is no number, zero or a negative count leaves the default of 1000 in place.
    const int sync = config->getRodeConfig(ConfigKeys::Debug::max_sync_num).toString().toInt(&ok);
    if (ok && sync > 0)
        s.maxSyncNum = sync;
    s.host = config->getRodeConfig(ConfigKeys::Preference::host).toString();
    // Blank entries are skipped, so a list of nothing but blanks stays empty and counts as not
    // set.
    for (const QString &entry : config->getRodeConfig(ConfigKeys::Debug::hostlist).toStringList()) {
        if (!entry.trimmed().isEmpty())
            s.hostList << entry.trimmed();
    }
    // A text that is not a number counts as 0, and so is raised like any value below 1000.
    s.refreshInterval = qMax(1000, config->getRodeConfig(ConfigKeys::Preference::refresh_interval).toString().toInt());
    return s;
}
