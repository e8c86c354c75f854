#include "platform/StaleLeftovers.h"

#include "platform/PrivateSharedMemory.h"
#include "platform/UserRuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {
const QLatin1String memoryPrefix(PrivateSharedMemory::SegmentPrefix);
const QLatin1String semaphorePrefix(PrivateSharedMemory::SemaphorePrefix);

// Paths of the sockets some process listens on (flag __SO_ACCEPTCON).
QSet<QString> listeningSockets()
{
    QSet<QString> paths;
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return paths;
    table.readLine();
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() < 8)
            continue;
        bool ok = false;
        const uint flags = fields.at(3).toUInt(&ok, 16);
        if (ok && (flags & 0x10000u))
            paths.insert(QFile::decodeName(fields.at(7)));
    }
    return paths;
}

// An entry of this user: a socket, or else a plain file.
bool ownEntry(const QByteArray &path, bool socket)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || st.st_uid != ::geteuid())
        return false;
    return socket ? S_ISSOCK(st.st_mode) : S_ISREG(st.st_mode);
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

bool makerStillRuns(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH);
}

// -1: the segment is attached, its creator still runs (it may be about to
// attach), or it is not ours; 0: there is none; 1: removed.
int removeUnusedSegment(const QByteArray &file)
{
    const key_t key = ::ftok(file.constData(), 'Q');
    if (key == -1)
        return -1;
    const int id = ::shmget(key, 0, 0);
    if (id == -1)
        return errno == ENOENT ? 0 : -1;
    struct shmid_ds state {};
    if (::shmctl(id, IPC_STAT, &state) != 0 || !PrivateSharedMemory::isOwn(state.shm_perm) || state.shm_nattch != 0
        || makerStillRuns(state.shm_cpid))
        return -1;
    return ::shmctl(id, IPC_RMID, nullptr) == 0 ? 1 : -1;
}

bool segmentInUse(const QByteArray &file)
{
    const key_t key = ::ftok(file.constData(), 'Q');
    const int id = key == -1 ? -1 : ::shmget(key, 0, 0);
    struct shmid_ds state {};
    return id != -1 && ::shmctl(id, IPC_STAT, &state) == 0 && state.shm_nattch != 0;
}

// False when a semaphore stays under the file's key: another user's keeps
// its key file too.
bool removeSemaphore(const QByteArray &file)
{
    const key_t key = ::ftok(file.constData(), 'Q');
    const int id = key == -1 ? -1 : ::semget(key, 0, 0);
    if (id == -1)
        return true;
    struct semid_ds state {};
    return ::semctl(id, 0, IPC_STAT, &state) == 0 && PrivateSharedMemory::isOwn(state.sem_perm)
        && ::semctl(id, 0, IPC_RMID) == 0;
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
    const QSet<QString> live = listeningSockets();
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::System | QDir::Files | QDir::Hidden)) {
        const QString path = dir.absoluteFilePath(name);
        const QByteArray native = QFile::encodeName(path);
        if (!live.contains(path) && ownEntry(native, true) && ::unlink(native.constData()) == 0)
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
    const QString letters = keyLetters(keyPrefix);
    const QDir keys(folder);
    const QStringList files = keys.entryList({memoryPrefix + letters + QLatin1Char('*')}, QDir::Files | QDir::System);
    for (const QString &name : files) {
        const QString path = keys.absoluteFilePath(name);
        const QByteArray native = QFile::encodeName(path);
        if (ownEntry(native, false) && removeUnusedSegment(native) >= 0 && ::unlink(native.constData()) == 0)
            removed << path;
    }
    // A semaphore serves its key's segment: it goes when no process has that attached.
    const QStringList semaphores
        = keys.entryList({semaphorePrefix + letters + QLatin1Char('*')}, QDir::Files | QDir::System);
    for (const QString &name : semaphores) {
        const QString path = keys.absoluteFilePath(name);
        const QByteArray native = QFile::encodeName(path);
        const QString memory = keys.absoluteFilePath(memoryPrefix + name.mid(semaphorePrefix.size()));
        const QByteArray memoryNative = QFile::encodeName(memory);
        if (!ownEntry(native, false) || (QFile::exists(memory) && segmentInUse(memoryNative)))
            continue;
        if (removeSemaphore(native) && ::unlink(native.constData()) == 0)
            removed << path;
    }
    return removed;
}

QString StaleLeftovers::nativeKeyFile(const QString &prefix, const QString &key)
{
    return PrivateSharedMemory::keyFile(prefix.toLatin1().constData(), key);
}

bool StaleLeftovers::removeSemaphoreOfKey(const QString &key)
{
    const QByteArray native = QFile::encodeName(nativeKeyFile(semaphorePrefix, key));
    const QByteArray memory = QFile::encodeName(nativeKeyFile(memoryPrefix, key));
    if (native.isEmpty() || !ownEntry(native, false)
        || (QFile::exists(QFile::decodeName(memory)) && segmentInUse(memory)))
        return false;
    return removeSemaphore(native) && ::unlink(native.constData()) == 0;
}
