#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The host command that gives a phone a new device profile.
namespace ProfileCommand {

enum class Outcome {
    Ready, // the command is set
    Skipped, // the code has no "::": the phone gets no command
    Refused, // a part holds a character a code cannot have, or the line is too long
};

// "change_profile" for random parameters (empty code); for an imported code
// A::B::... "change_profile_ex A-B::A::B::..." with at most five parts after
// the prefix. The line goes to the phone's shell, so every part may hold only
// letters, digits, "-", "_" and ".": anything else (a line end starts another
// command) refuses the code.
DEVOD_EXPORT Outcome build(bool custom, const QString &code, QByteArray *command);

// "change_profile_ex " and the parts joined by "::", under the same rule for
// every part and the same line length; never Skipped.
DEVOD_EXPORT Outcome buildEx(const QStringList &parts, QByteArray *command);

// True when every character of the part may go into a profile command.
DEVOD_EXPORT bool isAllowedPart(const QString &part);

// True when build makes a command of the imported code; the import dialog
// offers only such codes, so a code it shows as usable is never refused here.
DEVOD_EXPORT bool isSendable(const QString &code);

} // namespace ProfileCommand
