#include "util/ProgramLogFile.h"

#include "config/DevodGlobals.h"
#include "platform/OwnerOnlyFile.h"
#include "platform/UserRuntimeFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {
QMutex logMutex;
QString logPath;
qint64 logCap = ProgramLogFile::defaultCapBytes;
qint64 logSize = 0;
int logFd = -1;
QString logProblem;
bool logLossSaid = false;

void closeLocked()
{
    if (logFd >= 0)
        ::close(logFd);
    logFd = -1;
}

// The user hears of a lost log once, where the log would have gone anyway.
void loseLocked(const QString &why)
{
    closeLocked();
    logProblem = why;
    if (logLossSaid)
        return;
    logLossSaid = true;
    std::fprintf(stderr, "%s: no log file: %s; it runs on without one.\n", program_invocation_short_name,
                 why.toLocal8Bit().constData());
    std::fflush(stderr);
}

QByteArray timedLine(const QString &line)
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz ")).toUtf8() + line.toUtf8()
        + '\n';
}

// One write per line: lines of other threads do not mix into it.
void writeLocked(const QByteArray &bytes)
{
    const ssize_t written = ::write(logFd, bytes.constData(), size_t(bytes.size()));
    if (written > 0)
        logSize += written;
}

bool openLocked()
{
    const QString folder = QFileInfo(logPath).absolutePath();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (!UserRuntimeFolder::makePrivateFolder(folder)) {
        loseLocked(QStringLiteral("the folder %1 is not a folder of this user's own").arg(folder));
        return false;
    }
    QString why;
    QString renewed;
    logFd = OwnerOnlyFile::openForAppend(logPath, &why, &renewed);
    struct stat st {};
    if (logFd < 0 || ::fstat(logFd, &st) != 0) {
        loseLocked(why.isEmpty() ? QStringLiteral("%1 cannot be read").arg(logPath) : why);
        return false;
    }
    logSize = st.st_size;
    logProblem.clear();
    if (!renewed.isEmpty())
        writeLocked(timedLine(QStringLiteral("log: begun afresh: %1").arg(renewed)));
    return true;
}

// Whether the log's name still names the file being written.
bool nameIsLogLocked(const QByteArray &name)
{
    struct stat own {};
    struct stat named {};
    return logFd >= 0 && ::fstat(logFd, &own) == 0 && ::lstat(name.constData(), &named) == 0
        && own.st_dev == named.st_dev && own.st_ino == named.st_ino;
}

// Nothing is ever cut or narrowed here: whatever happened to the log's names
// meanwhile (another name given to it, another file put in its place), only
// the log's own name moves or goes.
void rotateLocked()
{
    const QByteArray name = QFile::encodeName(logPath);
    const QByteArray old = QFile::encodeName(logPath + QStringLiteral(".old"));
    if (nameIsLogLocked(name) && ::rename(name.constData(), old.constData()) != 0) {
        // The lines before cannot be kept (a folder stands at the old name):
        // the log begins afresh, so that it never grows past its cap.
        if (::unlink(name.constData()) != 0) {
            loseLocked(QStringLiteral("%1 can be neither kept as %1.old nor begun afresh: %2")
                           .arg(logPath, QString::fromLocal8Bit(std::strerror(errno))));
            return;
        }
    }
    closeLocked();
    openLocked();
}
} // namespace

QString ProgramLogFile::pathFor(const QString &program)
{
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        data = QDir::homePath();
    return QStringLiteral("%1/%2/log/%3.log").arg(data, QLatin1String(logDir), program);
}

bool ProgramLogFile::use(const QString &path, qint64 capBytes)
{
    QMutexLocker lock(&logMutex);
    closeLocked();
    logPath = path;
    logCap = capBytes;
    logProblem.clear();
    if (logPath.isEmpty() || !openLocked())
        return false;
    if (logSize >= logCap)
        rotateLocked();
    return logFd >= 0;
}

QString ProgramLogFile::currentPath()
{
    QMutexLocker lock(&logMutex);
    return logPath;
}

QString ProgramLogFile::problem()
{
    QMutexLocker lock(&logMutex);
    return logProblem;
}

void ProgramLogFile::append(const QString &line)
{
    const QByteArray bytes = timedLine(line);
    QMutexLocker lock(&logMutex);
    if (logFd < 0)
        return;
    writeLocked(bytes);
    if (logSize >= logCap)
        rotateLocked();
}
