#pragma once

#include "devod_global.h"

#include <QString>

// The SHA-256 of a file's whole content as 64 lower-case hex digits; empty
// when the file cannot be read.
DEVOD_EXPORT QString fileSha256(const QString &path);

// True for exactly 64 hex digits of either case.
DEVOD_EXPORT bool isSha256Hex(const QString &text);
