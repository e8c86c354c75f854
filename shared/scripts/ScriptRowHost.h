#pragma once

#include "devod_global.h"

#include <QString>

class InputRecordItemWidget;

// What a program's script window decides for the rows of its list. The rows
// find it among their window's ancestors; a list without one plays and
// deletes without asking.
class DEVOD_EXPORT ScriptRowHost
{
public:
    virtual ~ScriptRowHost();

    // The program's part of a play click, before the row stores its
    // settings and asks for the play; false ends the click there.
    virtual bool beginScriptPlay(InputRecordItemWidget *row) = 0;
    // The warning that refuses deleting a script now; empty allows it.
    virtual QString scriptDeleteRefusal() const = 0;
};
