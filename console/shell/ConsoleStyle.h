#pragma once

#include <QString>

// Opens the theme's colour table, fixes gScale and installs the style sheet of
// the display scale. True when the style sheet file could be read.
bool loadStyle();

// ":/Default_<scale>x/themes/style.css" with the scale in its shortest form.
QString styleSheetPath(float scale);

// Installs the sheet template of the file (Latin-1, up to a zero byte) with the
// theme's colours filled in; false when the file is missing or unreadable.
bool applyStyleSheetFile(const QString &path);
