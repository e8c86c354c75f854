#pragma once

#include <QString>
#include <QStringList>

// The text the user imports for a batch profile change: one profile code a
// line, "::" between its fields. Plain functions, no widgets.
namespace ProfileCodes {

// Windows line ends count as "\n"; empty lines are dropped (a line of blanks
// is kept: it is a line the user sees).
QStringList splitLines(const QString &text);

// A trimmed line is usable with 2 to 4 fields, or 5 when the fifth has
// exactly 16 characters, and only when the phone page can send it as it
// stands (see ProfileCommand::isSendable).
bool isUsable(const QString &trimmedLine);

struct Classified
{
    QStringList valid; // trimmed usable codes, in input order
    QStringList invalid; // trimmed rejected lines, in input order
};

Classified classify(const QStringList &lines);

} // namespace ProfileCodes
