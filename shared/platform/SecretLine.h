#pragma once

#include "devod_global.h"

#include <QString>

// Reads one line of a secret from a file descriptor (standard input by
// default): on a terminal the typed characters are not echoed; from a pipe
// or file the line is read as it stands. The line end is not part of the
// result. False at the end of input before any line.
DEVOD_EXPORT bool readSecretLine(QString *line, int fd = 0);
