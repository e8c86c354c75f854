#pragma once

#include "util/StartParams.h"

#include <QString>

// The console exchange of a phone switch: the request and the reading of the
// console's answer, which has the start text's form. Plain functions, so tests
// drive them without a console.

// "switchnext##<pid>##<own id>##<target>": the target is the picked phone's
// id, or "offset" and the signed step when no id is given.
QString switchRequestText(qint64 pid, const QString &ownUuid, const QString &targetUuid, int offset);

struct SwitchAnswer
{
    // False for an empty, unreadable or id-less answer: nothing may change.
    bool valid = false;
    PhoneStartParams params;
    int deviceType = 0;
};

// Logs why an answer is refused, as the switch's failures are only logged.
SwitchAnswer readSwitchAnswer(const QString &answer);
