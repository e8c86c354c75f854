#pragma once

#include "devod_global.h"

#include <QString>

// Turns a style-sheet template into the final sheet: "$(key)" becomes the
// theme colour of group QssColor, short ":/" paths become ":/Default_" paths.
// RodeResourceConfig must be initialised first.
DEVOD_EXPORT QString getFinalQss(QString qss);
