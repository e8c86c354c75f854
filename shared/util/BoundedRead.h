#pragma once

#include "devod_global.h"

#include <QByteArray>

class QIODevice;

// The most one read asks for: what was read grows by what came, never by what
// is still allowed.
inline constexpr qint64 kBoundedReadPiece = 64 * 1024;

// Appends what the device has to into, in pieces of at most kBoundedReadPiece,
// stopping one byte past cap; false once into holds more than cap.
DEVOD_EXPORT bool appendBounded(QIODevice *device, QByteArray *into, qint64 cap);
