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

    // A descriptor that appends to the file at path, made when missing: only
    // a plain file of this user's own (narrowed to owner-only), never through
    // a link, and without waiting: a named pipe there has no reader to wait
    // for. -1 when it cannot be had, with one line in *why saying so.
    static int openForAppend(const QString &path, QString *why = nullptr);
};
