#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QString>

#include <functional>

// An unpacked file never grows past this: a hostile archive cannot fill the disk.
inline constexpr qint64 kMaxGunzipBytes = 64 * 1024 * 1024;

// Inflates the gzip file from into the file to, which is replaced only when
// the whole archive unpacked within limit bytes; false, and to untouched,
// otherwise.
DEVOD_EXPORT bool gunzipFile(const QString &from, const QString &to, qint64 limit = kMaxGunzipBytes);

// Inflates the gzip file from piece by piece into sink, every member of it as
// gzip -d does; false when the file is broken, holds more than limit bytes
// unpacked, or sink returns false.
DEVOD_EXPORT bool gunzipInto(const QString &from, const std::function<bool(const char *, qint64)> &sink,
                             qint64 limit);

// The bytes as one gzip member, as a phone's screencap writes its picture;
// empty when zlib refuses.
DEVOD_EXPORT QByteArray gzipBytes(const QByteArray &bytes);
