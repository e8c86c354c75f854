#include "shell/ConsoleLog.h"

#include "util/AppFolder.h"
#include "util/DiagnosticLog.h"

#include <QSettings>

#include <atomic>
#include <cstdio>

namespace {
std::atomic<int> logLevel{-1};
thread_local bool jpegWatchFlag = false;
thread_local bool jpegCorruptFlag = false;

int currentLogLevel()
{
    int level = logLevel.load();
    if (level < 0) {
        // A race here only reads the file twice.
        QSettings settings(AppFolder::filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
        level = qMax(0, settings.value(QStringLiteral("preference/debug"), 0).toInt());
        logLevel.store(level);
    }
    return level;
}
} // namespace

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const int level = currentLogLevel();
    const QString text = qFormatLogMessage(type, context, message);
    if (text.isNull())
        return;
    if (type == QtWarningMsg && jpegWatchFlag && text.contains(QLatin1String("Corrupt JPEG data")))
        jpegCorruptFlag = true;
    if (qt_logging_to_console()) {
        if (level > 0)
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
    }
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
    logLevel.store(-1);
}
