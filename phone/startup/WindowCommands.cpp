/*
 * Maps the first token of a command to its code through one table and checks the token count on
 * the way. The search ignores case, and the first matching word settles the result, be it the code
 * or a rejection.
 */
#include "startup/WindowCommands.h"

namespace {
struct Entry
{
    const char *word;
    // The word itself counts: setwindowgeometry asks for 5, itself and four values. Further tokens
    // are accepted.
    int minimumTokens;
    int code;
};

const Entry kCommands[] = {
    {"closevorn", 1, WindowCommandClose},
    {"activatewindow", 1, WindowCommandActivate},
    {"syncuuid", 2, WindowCommandSyncUuid},
    {"triggerbosskey", 2, WindowCommandTriggerBossKey},
    {"updateshortcut", 1, WindowCommandUpdateShortcut},
    {"gethwnd", 1, WindowCommandGetHwnd},
    {"setwindowgeometry", 5, WindowCommandSetGeometry},
    {"savewindowpos", 1, WindowCommandSaveWindowPos},
    {"updatewebrtc", 2, WindowCommandUpdateWebRtc},
    {"getuuid", 1, WindowCommandGetUuid},
    {"getwindowrect", 1, WindowCommandGetWindowRect},
    {"restorewindow", 1, WindowCommandRestoreWindow},
    {"placewindow", 3, WindowCommandPlaceWindow},
};

const char kUnknown[] = "ERROR: unknown command.";
const char kCountMismatch[] = "ERROR: parameter number cannot match.";
} // namespace

int lookupWindowCommand(QString *errorText, const QStringList &tokens)
{
    auto fail = [errorText](const char *text, int code) {
        if (errorText)
            *errorText = QLatin1String(text);
        return code;
    };
    if (errorText)
        errorText->clear();
    // Empty input has its own code, 0, while an unknown word and a short command share 13 and
    // differ only in the text.
    if (tokens.isEmpty())
        return fail(kUnknown, WindowCommandEmpty);
    for (const Entry &entry : kCommands) {
        if (tokens.first().compare(QLatin1String(entry.word), Qt::CaseInsensitive) != 0)
            continue;
        if (tokens.size() < entry.minimumTokens)
            return fail(kCountMismatch, WindowCommandRejected);
        return entry.code;
    }
    return fail(kUnknown, WindowCommandRejected);
}
