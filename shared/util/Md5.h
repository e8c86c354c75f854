#pragma once

#include "devod_global.h"

#include <QString>

#include <cstdio>

// MD5 digests written as 32 lower-case hex digits plus a terminating zero, so
// every hexOut buffer needs at least 33 bytes.

// 1 and the digest of the whole file; 0 (hexOut untouched) when it cannot be opened.
DEVOD_EXPORT int fileMD5(const char *filePath, char *hexOut);
// Digest from the file's current position to its end; the caller keeps the file.
DEVOD_EXPORT int fileMD5(FILE *file, char *hexOut);
DEVOD_EXPORT void stringMD5(const char *text, char *hexOut);
// Digest of the text in the local 8-bit encoding, up to its first zero character.
DEVOD_EXPORT QString getMd5(const QString &text);

// True for exactly 32 hex digits of either case: the only form a digest sent
// by the service is compared in.
DEVOD_EXPORT bool isMd5Hex(const QString &text);
// True when expected is a well-formed digest equal (ignoring case) to the
// digest of the whole file; false when the file cannot be read.
DEVOD_EXPORT bool fileMatchesMd5(const QString &filePath, const QString &expected);
