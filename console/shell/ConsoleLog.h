#pragma once

#include <QString>
#include <QtGlobal>

// The console's Qt message handler: with [preference] debug above 0 the text
// goes to standard error when the process logs to a console.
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
