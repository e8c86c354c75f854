#pragma once

#include "devod_global.h"

#include "platform/InputMethodContexts.h"

#include <QString>

// The distribution channel code: the first line of channel.ini in the
// installation folder without spaces, double quotes and line ends, or
// "7c8b0000". Read once per process.
DEVOD_EXPORT QString getChannel();
// What getChannel reads from one file, without the process-wide cache.
DEVOD_EXPORT QString readChannelFile(const QString &filePath);

// Moves gHostAddress to the next entry of gHostList (the first when it is the
// last or not in the list) and saves it as preference/host.
DEVOD_EXPORT void switchHost();

// preference/screenshot_folder when that folder exists, else "Screenshot" in
// the installation folder; plus subFolder when given. Created when missing.
DEVOD_EXPORT QString getScreenshotFolder(const QString &subFolder);
// What one screenshot's download may bring, gzip'd or plain: no picture of a
// phone's screen comes near it, and a phone that sends more is not believed.
inline constexpr qint64 kMaxScreenshotDownloadBytes = 64 * 1024 * 1024;

// True when features and feature share a flag, and filter is -1 or shares a
// flag with feature.
DEVOD_EXPORT bool supportFeature(int features, int feature, int filter);

// Ends the process at once: no destructors, no exit handlers.
[[noreturn]] DEVOD_EXPORT void exitApp(unsigned int exitCode);

// disable: detaches the window's input context into *savedContext (unless one
// is saved already) and returns it. !disable: gives the saved context back to
// the window, clears the slot and returns the context the window had.
DEVOD_EXPORT ImeContext disableIME(ImeContext *savedContext, WId window, bool disable);

// Monotonic time in seconds (1), milliseconds (2) or microseconds (3); -1 for
// any other unit. Only differences mean anything.
DEVOD_EXPORT long long getTimestamp(int unit);

// The system's version as major * 10 + minor; 0 when it cannot be read.
DEVOD_EXPORT int getWindowsVersion();

// True when this 32-bit process runs on a 64-bit system (a 64-bit build
// answers for its system); asked once per process.
DEVOD_EXPORT bool is64BitProcess();

// Converts all of src from the local 8-bit encoding; dst needs room for it. No terminator.
DEVOD_EXPORT void ConvertToWideChar(const char *src, wchar_t *dst);
// Converts src to UTF-8, at most dstSize bytes and never half a character.
// Returns the bytes written. No terminator.
DEVOD_EXPORT int ConvertToMultiByte(const wchar_t *src, char *dst, int dstSize);
