#pragma once

#include <QLatin1Char>
#include <QLatin1String>
#include <QString>

// The console's command words travel joined with "##" and are cut there
// again: a field that begins or ends with "#", or holds "##", would be cut
// elsewhere than it was joined and reach the console as other fields.
inline bool isWholeCommandField(const QString &field)
{
    return !field.startsWith(QLatin1Char('#')) && !field.endsWith(QLatin1Char('#'))
        && !field.contains(QLatin1String("##"));
}
