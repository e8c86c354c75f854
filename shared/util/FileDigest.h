#pragma once

#include "devod_global.h"

#include <QString>

class QIODevice;

// The SHA-256 of a file's whole content as 64 lower-case hex digits; empty
// when the file cannot be read.
DEVOD_EXPORT QString fileSha256(const QString &path);

// The same of what an open device has left to read, read to its end; empty
// when a read fails.
DEVOD_EXPORT QString sha256Of(QIODevice *device);

// True for exactly 64 hex digits of either case.
DEVOD_EXPORT bool isSha256Hex(const QString &text);
