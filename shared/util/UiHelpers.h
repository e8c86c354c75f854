#pragma once

#include "devod_global.h"

#include <QColor>
#include <QString>
#include <QStringList>

class QFont;
class QFontMetrics;
class QHeaderView;
class QLabel;
class QTableWidget;
class QWidget;

// Theme colour values are "RRGGBB" or "RRGGBB:AA" (AA: 00 transparent, FF opaque).
DEVOD_EXPORT QColor getColor(QString value);
DEVOD_EXPORT QString getRGBString(QString value);
DEVOD_EXPORT QString getRGBAString(QString value);
// A colour of the theme's "QssColor" table.
DEVOD_EXPORT QColor themeColor(const char *name);

DEVOD_EXPORT QString getClipboardText();
DEVOD_EXPORT bool isHtmlString(const QString &text);

// A name the user or the service chose (nickname, phone, group), ready for a
// button, menu or action, whose texts take "&" as a shortcut marker.
DEVOD_EXPORT QString escapeMnemonics(QString text);

// Drops a stale hover look, e.g. after a click opened a window over the button.
DEVOD_EXPORT void setButtonNoHover(QWidget *widget);
// Applies the style sheet again after a property the sheet selects on changed.
DEVOD_EXPORT void repolish(QWidget *widget);

// The width of the widest of the lines in the font, to the whole pixel above:
// a room that wide shows each line whole.
DEVOD_EXPORT int widestLine(const QFont &font, const QStringList &lines);
// The font's pixel size, lowered step by step (not below smallest) until the
// widest line fits the room.
DEVOD_EXPORT int fittingPixelSize(QFont font, const QStringList &lines, int room, int smallest);
// For a header whose sections are narrower than their titles: titles end in
// "…" where they do not fit, and each section's tool tip is its whole title.
// Call again after the titles change.
DEVOD_EXPORT void elideHeaderTexts(QHeaderView *header);
// The width a horizontal header section needs to show its title whole, with
// the sort arrow only where the header shows it.
DEVOD_EXPORT int headerTitleWidth(QHeaderView *header, int section);
// How far right of a horizontal header section's left edge its style puts
// the title: cells that begin their text there line up under it.
DEVOD_EXPORT int headerTitleInset(QHeaderView *header, int section);
// The read-only record tables of the account dialogs: `header` (its titles
// already set) on `table`, no selection, grid, editing or focus frame, no
// sideways scrolling, the last column stretched, rows 44 px high.
DEVOD_EXPORT void setUpRecordTable(QTableWidget *table, QHeaderView *header, int columns);
// Puts the label into a table cell with its text, as plain text, kept within the column:
// the view widens a cell widget to the width its text asks for, over the
// cells beside it. A text too long for the column ends in "…" before tail,
// which stays whole where it fits, and the whole text becomes the tool tip.
DEVOD_EXPORT void setCellLabel(QTableWidget *table, int row, int column, QLabel *label, const QString &text,
                               const QString &tail = QString());
// The text shown in a room that wide: text and tail as they are where they
// fit; else text shortened with "…" before the whole tail, or, where the tail
// alone leaves no room, both shortened together.
DEVOD_EXPORT QString elidedBeforeTail(const QFontMetrics &metrics, const QString &text, const QString &tail,
                                      int room);
