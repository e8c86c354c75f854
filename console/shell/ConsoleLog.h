#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

// What the user did and what came of it (sign-in, sign-out, phone windows
// opened and closed): one line each, written at every log level.
Q_DECLARE_LOGGING_CATEGORY(consoleActivity)

// The console's Qt message handler: warnings, errors and the activity lines
// always, the rest with [preference] debug above 0; to the log file, and to
// standard error when the process logs to a console.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// A decoding thread watches the log for the image reader's complaint about a
// broken JPEG: it sets the watch flag and clears the corrupt flag before it
// decodes a frame, and drops the frame when the corrupt flag was set. Both
// flags belong to the calling thread.
void setJpegWatch(bool watch);
bool jpegCorrupt();
void clearJpegCorrupt();

// Forget the log level read at the first message, so the next reads it anew.
void resetLogLevel();
