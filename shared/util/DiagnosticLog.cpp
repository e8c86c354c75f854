#include "util/DiagnosticLog.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "platform/ConsoleWindow.h"
#include "platform/OwnerOnlyFile.h"
#include "platform/UserRuntimeFolder.h"
#include "util/DumpFolderCleaner.h"
#include "util/ProgramLogFile.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QThreadPool>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace {
const int kTagRoom = 64;
const char kLineStart[] = "[lib][";

QMutex dumpFolderMutex;
QString dumpFolderPath;

QString localDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString setupLogFolderIn(const QString &dataFolder)
{
    return QDir::toNativeSeparators(dataFolder + QStringLiteral("/%1/setup").arg(QLatin1String(logDir)));
}

// What stands between a line's time and its data; written and looked for alike.
QByteArray tagField(const char *tag)
{
    return "] " + (tag ? QByteArray(tag).left(kTagRoom - 1) : QByteArray()) + "   ";
}

bool isUnsignedDecimal(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}
} // namespace

QString setupLogFilePathIn(const QString &dataFolder)
{
    return setupLogFolderIn(dataFolder) + QDir::separator()
        + QStringLiteral("%1Setup.log").arg(QLatin1String(projectName));
}

QString setupLogFilePath()
{
    return setupLogFilePathIn(localDataFolder());
}

QByteArray setupLogLine(const QDateTime &localTime, const char *tag, const QByteArray &data)
{
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    QByteArray line = kLineStart;
    line += QByteArray::number(date.month()) + '/' + QByteArray::number(date.day()) + '/'
        + QByteArray::number(date.year()) + ' '
        + QTime(time.hour(), time.minute(), time.second()).toString(QStringLiteral("hh:mm:ss")).toLatin1();
    line += tagField(tag);
    line += data;
    line += "\r\n";
    return line;
}

bool parseSetupLogLine(QByteArray line, const char *tag, QByteArray *data)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (!line.startsWith(kLineStart))
        return false;
    const QByteArray field = tagField(tag);
    const int at = line.indexOf(field);
    if (at < 0)
        return false;
    *data = line.mid(at + field.size());
    return true;
}

void writeLog(const char *tag, const QByteArray &data)
{
    // The user's alone, also when root's setup writes it under the wider mask
    // its installation for everybody needs.
    const QString home = localDataFolder();
    const QString maker = QDir(home).filePath(QLatin1String(logDir));
    if (!QDir().mkpath(home) || !UserRuntimeFolder::makePrivateFolder(maker)
        || !UserRuntimeFolder::makePrivateFolder(setupLogFolderIn(home)))
        return;
    // Never waits (a named pipe planted there has no reader) and writes only
    // a plain file of the user's own.
    const int fd = OwnerOnlyFile::openForAppend(setupLogFilePath());
    if (fd < 0)
        return;
    // One write call per line, so lines of concurrent callers do not mix.
    const QByteArray line = setupLogLine(QDateTime::currentDateTime(), tag, data);
    ssize_t written;
    do {
        written = ::write(fd, line.constData(), size_t(line.size()));
    } while (written < 0 && errno == EINTR);
    ::close(fd);
}

bool decideLoggingToConsole(const QByteArray &environmentValue)
{
    if (isUnsignedDecimal(environmentValue)) {
        bool ok = false;
        const qulonglong value = environmentValue.toULongLong(&ok);
        // Too many digits for a number is still not zero.
        return !ok || value != 0;
    }
    return ConsoleWindow::instance()->hasConsoleWindow();
}

bool qt_logging_to_console()
{
    static const bool answer = decideLoggingToConsole(qgetenv("QT_LOGGING_TO_CONSOLE"));
    return answer;
}

QString minDumpFolder()
{
    QMutexLocker lock(&dumpFolderMutex);
    return dumpFolderPath;
}

void InitMinDump()
{
    const QString base = localDataFolder();
    QString folder;
    if (!base.isEmpty())
        folder = QDir::toNativeSeparators(base + QStringLiteral("/%1/dump/").arg(QLatin1String(logDir)));
    {
        QMutexLocker lock(&dumpFolderMutex);
        dumpFolderPath = folder;
    }
    if (folder.isEmpty())
        return;

    QThreadPool::globalInstance()->start([folder] { DumpFolderCleaner(folder).run(); });
    // One level only: without the organisation folder there is no dump folder.
    QDir().mkdir(folder);
}

namespace {
std::atomic<int> cachedProgramLogLevel{-1};
} // namespace

int programLogLevel()
{
    int level = cachedProgramLogLevel.load();
    if (level < 0) {
        // A race here only reads the file twice.
        level = qMax(0, RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::debug).toInt());
        cachedProgramLogLevel.store(level);
    }
    return level;
}

void resetProgramLogLevel()
{
    cachedProgramLogLevel.store(-1);
}

bool programLogs(QtMsgType type)
{
    switch (type) {
    case QtWarningMsg:
    case QtCriticalMsg:
    case QtFatalMsg:
        return true;
    case QtDebugMsg:
    case QtInfoMsg:
        break;
    }
    return programLogLevel() > 0;
}

void writeProgramLogLine(const QString &text)
{
    ProgramLogFile::append(text);
    if (!qt_logging_to_console())
        return;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}
