#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QString>

// Files that hold secrets: readable and writable by their owner alone.
class DEVOD_EXPORT OwnerOnlyFile
{
public:
    // Replaces the file's content with bytes. The file is created, or an
    // existing one narrowed, to owner-only access before the first byte is
    // written. False when it cannot be opened or fully written.
    static bool write(const QString &path, const QByteArray &bytes);
};
