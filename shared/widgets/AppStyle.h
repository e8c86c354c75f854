#pragma once

#include "devod_global.h"

#include <QString>

// The programs' look at start: both the console and the phone window load it once.

// Opens the theme's colour table, fixes gScale and installs the style sheet of
// the display scale. True when the style sheet file could be read.
DEVOD_EXPORT bool loadStyle();

// ":/Default_<scale>x/themes/style.css" with the scale in its shortest form.
DEVOD_EXPORT QString styleSheetPath(float scale);

// Installs the sheet template of the file (UTF-8, up to a zero byte) with the
// theme's colours filled in; false when the file is missing or unreadable.
DEVOD_EXPORT bool applyStyleSheetFile(const QString &path);
