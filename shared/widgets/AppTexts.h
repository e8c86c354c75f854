#pragma once

#include "devod_global.h"

class QObject;

// The programs' texts at start: both the console and the phone window install them once.

// Installs the built-in English texts and, over them, "lang/Cloud.qm" from the
// installation folder when it is there and readable: a key the file lacks
// keeps its English text. The translators belong to owner and leave with it.
DEVOD_EXPORT void installTexts(QObject *owner);
