#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// How a macro text becomes the lines the interpreter runs: comments cut, old
// spellings rewritten, a size header put in front. Pure functions.

// Cuts a "//" or "#" comment at the marker and trims the blanks left before
// it; a line that begins with a marker becomes empty. Text lines ("input" or
// the old "text ") are left whole, since their text may hold either marker.
QString stripMacroComment(const QString &line);

// Rewrites one line of older syntax into the current words; an empty result
// drops the line. switchCounter counts the "switch-mouse" lines of one text.
QString normalizeMacroLine(const QString &line, int *switchCounter);

// The stored form of a whole text: split at line breaks, cut and rewritten,
// empty lines dropped, and a "size W H" header of the overlay's size in front
// unless the first line is one. An empty result stays empty.
QStringList normalizeMacroText(const QString &text, const QSize &overlaySize);
