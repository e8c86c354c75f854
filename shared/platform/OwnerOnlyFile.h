#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QString>

// Files that hold secrets, and the programs' logs: readable and writable by
// their owner alone, and only ever files of their own: another file that
// shares a name with one (a hard link) or that a link there points to is
// never written, cut or narrowed.
class DEVOD_EXPORT OwnerOnlyFile
{
public:
    // Replaces the file at path with one holding bytes, owner-only from its
    // first byte: written aside and renamed into place, so whatever stood at
    // the name before keeps its content and mode. False when it cannot be
    // written whole.
    static bool write(const QString &path, const QByteArray &bytes);

    // A descriptor that appends to the file at path, made when missing: only
    // a plain file of this user's own with no other name (narrowed to
    // owner-only), never through a link, and without waiting: a named pipe
    // there has no reader to wait for. A plain file there that has other
    // names or another owner is left as it is: its name is taken for a new
    // file, and *renewed says so. Anything else (a link, a named pipe, a
    // folder) stays: -1, with one line in *why saying so.
    static int openForAppend(const QString &path, QString *why = nullptr, QString *renewed = nullptr);
};
