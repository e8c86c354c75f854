#pragma once

#include "devod_global.h"
#include "scripts/RecordData.h"

#include <QByteArray>

// The host commands that start, stop, query and rename scripts on a phone.
// Numbers are written in the C locale; names only when they pass
// ScriptNames::isCommandName (an empty line otherwise).
namespace ScriptCommands {

struct Loop
{
    int type = 0; // 0 by count, 1 by time, 2 endless
    int value = 1;
};

// Endless before by time before by count; a count below 1 plays once.
DEVOD_EXPORT Loop loopOf(const RecordData &script);
// The speed with one decimal: "0.5", "10.0".
DEVOD_EXPORT QByteArray speedText(float speed);

// "run_script <name> --speed=<s> --loop_type=<t> --loop_value=<v> --loop_delay=<d>"
DEVOD_EXPORT QByteArray runScript(const RecordData &script);
// "rename_script <old> <new>"
DEVOD_EXPORT QByteArray renameScript(const QString &oldName, const QString &newName);
DEVOD_EXPORT QByteArray stopScript();
DEVOD_EXPORT QByteArray queryRunningScript();

} // namespace ScriptCommands
