#pragma once

#include "devod_global.h"
#include "scripts/RecordData.h"

#include <QList>
#include <QString>

class InputRecordListView;
class QPushButton;

// What both programs' script windows build their lists and buttons from.
namespace ScriptWindowParts {

DEVOD_EXPORT QPushButton *button(const QString &text, const char *objectName);
// One picture for normal, hover and pressed, one for disabled.
DEVOD_EXPORT void pictures(QPushButton *button, const char *picture, const char *disabled);
// Shows the library's list anew; the window's copy becomes that list.
DEVOD_EXPORT void refill(InputRecordListView *view, QList<RecordData> *copy);
// Drops the script's row and the first entry of that name from the copy.
DEVOD_EXPORT void remove(InputRecordListView *view, QList<RecordData> *copy, const RecordData &record);

} // namespace ScriptWindowParts
