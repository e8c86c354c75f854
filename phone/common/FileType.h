#pragma once

#include <QString>

// The kind of a local file by its first eight bytes, whatever its name:
// 0 package (ZIP container), 1 picture, 2 audio, 3 video, 4 other,
// -1 when the file does not open.
int fileTypeOf(const QString &path);
