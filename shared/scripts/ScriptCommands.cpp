/*
 * Builds the text of the host commands from a record or from script names. runScript() takes its
 * loop from loopOf() and its speed from speedText(). Names go into the line unquoted, so a name
 * that fails the check gives an empty array, which a caller must expect.
 */
#include "scripts/ScriptCommands.h"

#include "scripts/ScriptNames.h"

namespace ScriptCommands {

Loop loopOf(const RecordData &script)
{
    // The first match wins: a record with cycleInfinite set and replayTime 60 gives {2, 0}, and
    // the 60 is not sent.
    if (script.cycleInfinite)
        return {2, 0};
    if (script.replayTime != 0)
        return {1, script.replayTime};
    return {0, script.replayCycles > 0 ? script.replayCycles : 1};
}

QByteArray speedText(float speed)
{
    // Rounds to the one decimal, so 1.26 becomes "1.3".
    return QByteArray::number(double(speed), 'f', 1);
}

QByteArray runScript(const RecordData &script)
{
    if (!ScriptNames::isCommandName(script.name))
        return QByteArray();
    const Loop loop = loopOf(script);
    return "run_script " + script.name.toUtf8() + " --speed=" + speedText(script.playSpeed())
        + " --loop_type=" + QByteArray::number(loop.type) + " --loop_value=" + QByteArray::number(loop.value)
        + " --loop_delay=" + QByteArray::number(script.replayInterval);
}

QByteArray renameScript(const QString &oldName, const QString &newName)
{
    if (!ScriptNames::isCommandName(oldName) || !ScriptNames::isCommandName(newName))
        return QByteArray();
    return "rename_script " + oldName.toUtf8() + ' ' + newName.toUtf8();
}

QByteArray stopScript()
{
    return QByteArrayLiteral("stop_script");
}

QByteArray queryRunningScript()
{
    return QByteArrayLiteral("query_running_script");
}

} // namespace ScriptCommands
