/*
 * Compares the text before the first "##", or all of it when there is none, with the command
 * table's names in one range of codes, ignoring case.
 */
#include "commands/CommandRequestEnd.h"

#include "shell/LocalCommandTable.h"

#include <QString>

bool commandRequestEndsAtClose(const QByteArray &gathered)
{
    const int end = gathered.indexOf("##");
    const QString word = QString::fromUtf8(end < 0 ? gathered : gathered.left(end));
    for (const LocalCommand &command : localCommands) {
        if (command.code >= LocalCommandExecCmd && command.code <= LocalCommandPasswdChild
            && word.compare(QLatin1String(command.name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
