#include "shell/ConsoleLog.h"

#include "util/DiagnosticLog.h"

namespace {
thread_local bool jpegWatchFlag = false;
thread_local bool jpegCorruptFlag = false;
} // namespace

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString text = qFormatLogMessage(type, context, message);
    if (text.isNull())
        return;
    if (type == QtWarningMsg && jpegWatchFlag && text.contains(QLatin1String("Corrupt JPEG data")))
        jpegCorruptFlag = true;
    if (programLogs(type))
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
