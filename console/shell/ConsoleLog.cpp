/*
 * Formats each Qt message, notes a broken-JPEG warning for the thread that logged it, and only
 * then decides by category and type whether the line is written.
 */
#include "shell/ConsoleLog.h"

#include "util/DiagnosticLog.h"

#include <cstring>

Q_LOGGING_CATEGORY(consoleActivity, "activity")

namespace {
thread_local bool jpegWatchFlag = false;
thread_local bool jpegCorruptFlag = false;
} // namespace

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString text = qFormatLogMessage(type, context, message);
    // Null means the message pattern left nothing to print; an empty message still gives a line.
    if (text.isNull())
        return;
    if (type == QtWarningMsg && jpegWatchFlag && text.contains(QLatin1String("Corrupt JPEG data")))
        jpegCorruptFlag = true;
    const bool activity = context.category && std::strcmp(context.category, consoleActivity().categoryName()) == 0;
    if (activity || programLogs(type))
        writeProgramLogLine(text);
}

void setJpegWatch(bool watch)
{
    jpegWatchFlag = watch;
}

bool jpegCorrupt()
{
    return jpegCorruptFlag;
}

void clearJpegCorrupt()
{
    jpegCorruptFlag = false;
}

void resetLogLevel()
{
    resetProgramLogLevel();
}
