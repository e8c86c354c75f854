#include "platform/StaleLeftovers.h"

#include "platform/PrivateSharedMemory.h"
#include "platform/SegmentRecord.h"
#include "platform/UserLocalServer.h"
#include "platform/UserRuntimeFolder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const QLatin1String memoryPrefix(PrivateSharedMemory::SegmentPrefix);

// A socket file of this user's at path, with its identity.
bool ownSocket(const QByteArray &path, struct stat *st)
{
    return ::lstat(path.constData(), st) == 0 && st->st_uid == ::geteuid() && S_ISSOCK(st->st_mode);
}

// What a key file's name keeps of a key: its letters only.
QString keyLetters(const QString &key)
{
    QString letters;
    for (const QChar c : key) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            letters += c;
    }
    return letters;
}
} // namespace

bool StaleLeftovers::removeEmptyFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // rmdir refuses a folder that holds anything.
    return !path.isEmpty() && ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::geteuid() && ::rmdir(native.constData()) == 0;
}

QStringList StaleLeftovers::removeSockets(const QString &folder)
{
    QStringList removed;
    if (folder.isEmpty())
        return removed;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::System | QDir::Files | QDir::Hidden)) {
        const QString path = dir.absoluteFilePath(name);
        const QByteArray native = QFile::encodeName(path);
        struct stat before {};
        struct stat now {};
        // Asked of the socket itself: the kernel's table spells paths as they
        // were bound, which need not be how the folder is written here.
        if (!ownSocket(native, &before) || !UserLocalServer::isDeadSocket(path))
            continue;
        // Still the socket found dead, not one a new server has just made.
        if (ownSocket(native, &now) && now.st_dev == before.st_dev && now.st_ino == before.st_ino
            && ::unlink(native.constData()) == 0)
            removed << path;
    }
    return removed;
}

QStringList StaleLeftovers::removeSharedMemory(const QString &keyPrefix)
{
    QStringList removed;
    const QString folder = UserRuntimeFolder::path();
    if (folder.isEmpty())
        return removed;
    const QString namePrefix = memoryPrefix + keyLetters(keyPrefix);
    // Makers killed before their key files named what they made; what they
    // did publish is then left to the key files below.
    for (const std::string &record :
         SegmentRecord::removeUnfinished(QFile::encodeName(folder).toStdString(), namePrefix.toStdString()))
        removed << QFile::decodeName(QByteArray::fromStdString(record));
    const QDir keys(folder);
    const QStringList files = keys.entryList({namePrefix + QLatin1Char('*')}, QDir::Files | QDir::System);
    for (const QString &name : files) {
        const QString path = keys.absoluteFilePath(name);
        SegmentRecord::LockedFile file;
        if (file.open(QFile::encodeName(path).toStdString(), 0) != SegmentRecord::LockedFile::Locked)
            continue;
        SegmentRecord::Record record;
        if (!file.read(&record)) {
            file.removeFile();
            removed << path;
            continue;
        }
        switch (SegmentRecord::standing(record)) {
        case SegmentRecord::Standing::Usable:
            continue;
        case SegmentRecord::Standing::Abandoned:
            SegmentRecord::removeObjects(record);
            break;
        case SegmentRecord::Standing::Stale:
            SegmentRecord::removeSemaphore(record);
            break;
        }
        file.removeFile();
        removed << path;
    }
    return removed;
}

QString StaleLeftovers::nativeKeyFile(const QString &prefix, const QString &key)
{
    return PrivateSharedMemory::keyFile(prefix.toLatin1().constData(), key);
}
