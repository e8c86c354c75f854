#include "util/ProgramLogFile.h"

#include "config/DevodGlobals.h"
#include "platform/UserRuntimeFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QMutex logMutex;
QString logPath;
qint64 logCap = ProgramLogFile::defaultCapBytes;
qint64 logSize = 0;
int logFd = -1;

void closeLocked()
{
    if (logFd >= 0)
        ::close(logFd);
    logFd = -1;
}

// O_NOFOLLOW: a link planted under the log's name is not written through.
bool openLocked()
{
    const QString folder = QFileInfo(logPath).absolutePath();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (!UserRuntimeFolder::makePrivateFolder(folder))
        return false;
    const QByteArray name = QFile::encodeName(logPath);
    logFd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (logFd < 0)
        return false;
    struct stat st {};
    if (::fstat(logFd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || ((st.st_mode & 0777) != 0600 && ::fchmod(logFd, S_IRUSR | S_IWUSR) != 0)) {
        closeLocked();
        return false;
    }
    logSize = st.st_size;
    return true;
}

void rotateLocked()
{
    closeLocked();
    const QByteArray name = QFile::encodeName(logPath);
    const QByteArray old = QFile::encodeName(logPath + QStringLiteral(".old"));
    ::rename(name.constData(), old.constData());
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

void ProgramLogFile::use(const QString &path, qint64 capBytes)
{
    QMutexLocker lock(&logMutex);
    closeLocked();
    logPath = path;
    logCap = capBytes;
    if (!logPath.isEmpty() && openLocked() && logSize >= logCap)
        rotateLocked();
}

QString ProgramLogFile::currentPath()
{
    QMutexLocker lock(&logMutex);
    return logPath;
}

void ProgramLogFile::append(const QString &line)
{
    const QByteArray bytes = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz ")).toUtf8()
        + line.toUtf8() + '\n';
    QMutexLocker lock(&logMutex);
    if (logFd < 0)
        return;
    // One write per line: lines of other threads do not mix into it.
    const ssize_t written = ::write(logFd, bytes.constData(), size_t(bytes.size()));
    if (written > 0)
        logSize += written;
    if (logSize >= logCap)
        rotateLocked();
}
