#pragma once

#include "devod_global.h"

#include <QString>

// Turns a style-sheet template into the final sheet: "$(key)" becomes the
// theme colour of group QssColor, short ":/" paths become ":/Default_" paths.
// RodeResourceConfig must be initialised first.
DEVOD_EXPORT QString getFinalQss(QString qss);

// The theme colour of group QssColor as a style-sheet colour ("rgb(…)" or
// "rgba(…)"), for texts and sheets built in code.
DEVOD_EXPORT QString qssColor(const QString &key);
