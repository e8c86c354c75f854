#pragma once

#include "devod_global.h"

#include <QString>
#include <QStringList>

// Rules for the names scripts travel under. The phone's list, its transfer
// channels and local folders take a plain file name; a name that goes into a
// shell line for the phone takes the stricter command rule.
namespace ScriptNames {

// Longest name in UTF-8 bytes: what a file system and the channels' name
// fields hold.
constexpr int kMaxNameBytes = 255;

// A name that stays one file in one folder: not empty, not "." or "..", no
// separator, no control character, at most kMaxNameBytes.
DEVOD_EXPORT bool isPlainFileName(const QString &name);
// A plain file name made of letters and digits of any language, "-", "_"
// and ".", that begins with neither "-" nor ".": nothing a shell or an
// option parser on the phone reads as more than one word.
DEVOD_EXPORT bool isCommandName(const QString &name);
// Whether the name ends in ".mir" (any case).
DEVOD_EXPORT bool hasScriptSuffix(const QString &name);
// Names one a line for a message box: rich text, each name escaped.
DEVOD_EXPORT QString messageLines(const QStringList &names);

} // namespace ScriptNames
