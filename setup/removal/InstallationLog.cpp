#include "removal/InstallationLog.h"

#include "install/InstallPathCheck.h"
#include "removal/UserAccount.h"
#include "util/DiagnosticLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char *const logTag = "setup";
const QByteArray installedEnd = ": done";
const QByteArray removedEnd = ": removed";
// The newest lines are what count; a log grown past this is read from its end.
constexpr qint64 kLogReadLimit = 16 * 1024 * 1024;

// A log of another user may be anything that user made of it: only a plain file is read, never waited for.
QByteArray readLogFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    QFile file;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QByteArray();
    }
    if (file.size() > kLogReadLimit)
        file.seek(file.size() - kLogReadLimit);
    return file.read(kLogReadLimit);
}

bool sameFolder(const QString &logged, const QString &folder)
{
    const QString clean = QDir::cleanPath(logged);
    if (clean == folder)
        return true;
    // A line from before the folders were written resolved; asked only of a likely one.
    return QFileInfo(clean).fileName() == QFileInfo(folder).fileName() && InstallPathCheck::resolved(clean) == folder;
}

// The logs that may hold the proof for a folder of that owner: this user's,
// and the one setup keeps for the owner (for root, the system's).
QStringList logFiles(uid_t folderOwner)
{
    QStringList files{setupLogFilePath()};
    if (folderOwner != ::geteuid()) {
        UserAccount owner;
        // Where setup writes it for that user when nothing else is set.
        if (lookUpUserAccount(folderOwner, &owner) && !owner.home.isEmpty())
            files << setupLogFilePathIn(QDir(owner.home).filePath(QStringLiteral(".local/share")));
    }
    files.removeDuplicates();
    return files;
}
} // namespace

namespace InstallationLog {

void noteInstalled(const QString &folder)
{
    writeLog(logTag, folder.toUtf8() + installedEnd);
}

void noteRemoved(const QString &folder)
{
    writeLog(logTag, folder.toUtf8() + removedEnd);
}

void noteFailed(const QString &folder, const QString &text)
{
    // One line an event: a text of many lines gives its first.
    writeLog(logTag, (folder + QStringLiteral(": ") + text.section(QLatin1Char('\n'), 0, 0)).toUtf8());
}

bool lists(const QByteArray &logText, const QString &folder)
{
    const QString target = QDir::cleanPath(folder);
    bool listed = false;
    for (const QByteArray &line : logText.split('\n')) {
        QByteArray data;
        if (!parseSetupLogLine(line, logTag, &data))
            continue;
        if (data.endsWith(installedEnd)) {
            if (sameFolder(QString::fromUtf8(data.left(data.size() - installedEnd.size())), target))
                listed = true;
        } else if (data.endsWith(removedEnd)) {
            if (sameFolder(QString::fromUtf8(data.left(data.size() - removedEnd.size())), target))
                listed = false;
        }
    }
    return listed;
}

bool listsInstallation(const QString &folder, uid_t folderOwner)
{
    for (const QString &file : logFiles(folderOwner)) {
        if (lists(readLogFile(file), folder))
            return true;
    }
    return false;
}

} // namespace InstallationLog
