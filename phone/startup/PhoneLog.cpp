#include "startup/PhoneLog.h"

#include "util/AppFolder.h"
#include "util/DiagnosticLog.h"

#include <QSettings>

#include <atomic>
#include <cstdio>

namespace {
std::atomic<int> logLevel{-1};

int currentLogLevel()
{
    int level = logLevel.load();
    if (level < 0) {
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
    if (text.isNull() || level <= 0)
        return;
    // Without a console there is no debugger channel to write to on this system.
    if (qt_logging_to_console()) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
    }
}

void resetLogLevel()
{
    logLevel.store(-1);
}
