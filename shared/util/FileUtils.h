#pragma once

#include "devod_global.h"

#include <QString>

// File-system helpers of the console and the setup program.

// Removes the folder and everything in it. Links are removed as links, never
// followed; the folder's parents are left alone. False for an empty path, or
// when something (hidden entries included) is left; true when there was no
// folder to begin with.
DEVOD_EXPORT bool removeDirectory(const QString &path);

// A folder the user may write into: a probe file can be created there.
DEVOD_EXPORT bool isDirWritable(const QString &folder);

// Free space of the volume holding the path in MiB; 0 when unknown.
DEVOD_EXPORT qint64 getDiskFreeSpace(const QString &path);

// A drive-letter path such as "C:\Program Files (x86)\App": a letter, a colon,
// then backslash-separated names of letters, digits, spaces, '_', '-', '(' and ')'.
DEVOD_EXPORT bool isValidWindowsPath(const QString &path);
