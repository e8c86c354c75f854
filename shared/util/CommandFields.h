#pragma once

#include <QLatin1Char>
#include <QLatin1String>
#include <QString>

// The most a command server takes as one request; a longer one is cut off
// unanswered, so a client refuses it before sending.
inline constexpr int kMaxCommandRequestBytes = 1024 * 1024;

// What a verb that replies with data sends when it has none: a lone line
// end, so that an empty result is never taken for a connection closed
// without a reply.
inline constexpr char kEmptyDataReply[] = "\n";

// The console's command words travel joined with "##" and are cut there
// again: a field that begins or ends with "#", or holds "##", would be cut
// elsewhere than it was joined and reach the console as other fields.
inline bool isWholeCommandField(const QString &field)
{
    return !field.startsWith(QLatin1Char('#')) && !field.endsWith(QLatin1Char('#'))
        && !field.contains(QLatin1String("##"));
}
