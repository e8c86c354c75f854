#include "platform/PrivateSharedMemory.h"

#include "platform/UserRuntimeFolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

const char PrivateSharedMemory::SegmentPrefix[] = "qipc_sharedmemory_";
const char PrivateSharedMemory::SemaphorePrefix[] = "qipc_systemsem_";

namespace {
union PrivateSemaphoreArgument {
    int val;
    struct semid_ds *buf;
};

QString lastErrorText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString privateModeText(unsigned mode)
{
    return QStringLiteral("0%1").arg(mode & 0777, 3, 8, QLatin1Char('0'));
}

QSharedMemory::SharedMemoryError sharedMemoryErrorOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QSharedMemory::PermissionDenied;
    case EEXIST:
        return QSharedMemory::AlreadyExists;
    case ENOENT:
    case EIDRM:
        return QSharedMemory::NotFound;
    case EINVAL:
        return QSharedMemory::InvalidSize;
    case ENOSPC:
    case ENOMEM:
    case EMFILE:
        return QSharedMemory::OutOfResources;
    default:
        return QSharedMemory::UnknownError;
    }
}

// The folder is private, but a link or a file of another would still name
// another object's key.
bool isOwnPlainFile(const QByteArray &path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

bool makerHasEnded(pid_t pid)
{
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

int makeKeyFile(const QByteArray &path)
{
    return ::open(path.constData(), O_CREAT | O_EXCL | O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
}
} // namespace

PrivateSharedMemory::PrivateSharedMemory(const QString &key)
    : m_key(key)
{
}

PrivateSharedMemory::~PrivateSharedMemory()
{
    if (m_locked)
        unlock();
    detach();
}

void PrivateSharedMemory::setKey(const QString &key)
{
    if (key == m_key)
        return;
    if (m_locked)
        unlock();
    detach();
    m_key = key;
    m_semaphore = -1;
}

QString PrivateSharedMemory::nativeKey() const
{
    return keyFile(SegmentPrefix, m_key);
}

QString PrivateSharedMemory::keyFile(const char *prefix, const QString &key, const QString &folder)
{
    if (key.isEmpty())
        return QString();
    const QString base = folder.isEmpty() ? UserRuntimeFolder::path() : folder;
    if (base.isEmpty())
        return QString();
    QString name = QLatin1String(prefix);
    for (const QChar c : key) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            name += c;
    }
    name += QLatin1String(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
    return base + QLatin1Char('/') + name;
}

bool PrivateSharedMemory::isOwn(const ipc_perm &permissions)
{
    return permissions.uid == ::geteuid() && permissions.cuid == ::geteuid();
}

QString PrivateSharedMemory::refusal(const ipc_perm &permissions)
{
    // The creator keeps the owner's access whoever the owner is now.
    if (!isOwn(permissions))
        return QStringLiteral("it belongs to user %1 and was made by user %2 (mode %3)")
            .arg(permissions.uid)
            .arg(permissions.cuid)
            .arg(privateModeText(permissions.mode));
    if (permissions.mode & 077)
        return QStringLiteral("its mode %1 lets other users in").arg(privateModeText(permissions.mode));
    return QString();
}

bool PrivateSharedMemory::fail(QSharedMemory::SharedMemoryError error, const QString &text)
{
    m_error = error;
    m_errorString = QStringLiteral("shared memory \"%1\": %2").arg(m_key, text);
    return false;
}

bool PrivateSharedMemory::keyFileReady(const char *prefix, QString *file, bool *made)
{
    if (m_key.isEmpty())
        return fail(QSharedMemory::KeyError, QStringLiteral("no key"));
    const QString folder = UserRuntimeFolder::path();
    if (folder.isEmpty())
        return fail(QSharedMemory::KeyError, UserRuntimeFolder::problem());
    *file = keyFile(prefix, m_key, folder);
    const QByteArray native = QFile::encodeName(*file);
    const int fd = made ? makeKeyFile(native) : -1;
    if (fd >= 0) {
        ::close(fd);
        *made = true;
        return true;
    }
    if (made) {
        *made = false;
        if (errno != EEXIST)
            return fail(QSharedMemory::KeyError, QStringLiteral("cannot make %1: %2").arg(*file, lastErrorText()));
    }
    if (isOwnPlainFile(native))
        return true;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return fail(QSharedMemory::NotFound, QStringLiteral("does not exist"));
    return fail(QSharedMemory::PermissionDenied, QStringLiteral("%1 is not a plain file of this user").arg(*file));
}

bool PrivateSharedMemory::create(int size, QSharedMemory::AccessMode mode)
{
    detach();
    if (size <= 0)
        return fail(QSharedMemory::InvalidSize, QStringLiteral("a segment of %1 bytes").arg(size));
    QString file;
    bool madeFile = false;
    if (!keyFileReady(SegmentPrefix, &file, &madeFile))
        return false;
    const QByteArray native = QFile::encodeName(file);
    const key_t systemKey = ::ftok(native.constData(), 'Q');
    const int id = systemKey == -1 ? -1 : ::shmget(systemKey, size_t(size), 0600 | IPC_CREAT | IPC_EXCL);
    if (id == -1) {
        const int error = systemKey == -1 ? ENOENT : errno;
        if (madeFile && error != EEXIST)
            ::unlink(native.constData());
        if (error == EEXIST)
            return fail(QSharedMemory::AlreadyExists, QStringLiteral("already exists"));
        errno = error;
        return fail(sharedMemoryErrorOf(error),
                    QStringLiteral("cannot make %1 bytes: %2").arg(size).arg(lastErrorText()));
    }

    void *memory = ::shmat(id, nullptr, mode == QSharedMemory::ReadOnly ? SHM_RDONLY : 0);
    if (memory == reinterpret_cast<void *>(-1)) {
        const int error = errno;
        ::shmctl(id, IPC_RMID, nullptr);
        ::unlink(native.constData());
        errno = error;
        return fail(sharedMemoryErrorOf(error), QStringLiteral("cannot be mapped: %1").arg(lastErrorText()));
    }
    m_id = id;
    m_memory = memory;
    m_size = size;
    m_keyFile = file;
    m_error = QSharedMemory::NoError;
    m_errorString.clear();
    return true;
}

bool PrivateSharedMemory::attach(QSharedMemory::AccessMode mode)
{
    detach();
    QString file;
    if (!keyFileReady(SegmentPrefix, &file, nullptr))
        return false;
    const key_t systemKey = ::ftok(QFile::encodeName(file).constData(), 'Q');
    const int id = systemKey == -1 ? -1 : ::shmget(systemKey, 0, 0);
    if (id == -1) {
        const int error = errno;
        return fail(sharedMemoryErrorOf(error), QStringLiteral("does not exist (%1)").arg(lastErrorText()));
    }
    struct shmid_ds state {};
    if (::shmctl(id, IPC_STAT, &state) != 0) {
        const int error = errno;
        return fail(sharedMemoryErrorOf(error), QStringLiteral("cannot be looked at: %1").arg(lastErrorText()));
    }
    const QString refused = refusal(state.shm_perm);
    if (!refused.isEmpty()) {
        const bool removed = isOwn(state.shm_perm) && ::shmctl(id, IPC_RMID, nullptr) == 0;
        return fail(QSharedMemory::PermissionDenied, QStringLiteral("refused the segment %1: %2%3")
                                                         .arg(id)
                                                         .arg(refused, removed ? QStringLiteral("; removed") : QString()));
    }
    if (state.shm_segsz > size_t(INT_MAX))
        return fail(QSharedMemory::InvalidSize, QStringLiteral("a segment of %1 bytes").arg(qulonglong(state.shm_segsz)));
    void *memory = ::shmat(id, nullptr, mode == QSharedMemory::ReadOnly ? SHM_RDONLY : 0);
    if (memory == reinterpret_cast<void *>(-1)) {
        const int error = errno;
        return fail(sharedMemoryErrorOf(error), QStringLiteral("cannot be mapped: %1").arg(lastErrorText()));
    }
    // Its last user may have removed it between the look and the mapping.
    if (::shmctl(id, IPC_STAT, &state) != 0 || (state.shm_perm.mode & SHM_DEST) || !refusal(state.shm_perm).isEmpty()) {
        ::shmdt(memory);
        return fail(QSharedMemory::NotFound, QStringLiteral("was removed while being joined"));
    }
    m_id = id;
    m_memory = memory;
    m_size = int(state.shm_segsz);
    m_keyFile = file;
    m_error = QSharedMemory::NoError;
    m_errorString.clear();
    return true;
}

bool PrivateSharedMemory::removeAbandoned()
{
    const QByteArray file = QFile::encodeName(nativeKey());
    const key_t systemKey = file.isEmpty() ? key_t(-1) : ::ftok(file.constData(), 'Q');
    const int id = systemKey == -1 ? -1 : ::shmget(systemKey, 0, 0);
    struct shmid_ds state {};
    if (id == -1 || ::shmctl(id, IPC_STAT, &state) != 0 || !isOwn(state.shm_perm) || state.shm_nattch != 0
        || !makerHasEnded(state.shm_cpid))
        return false;
    return ::shmctl(id, IPC_RMID, nullptr) == 0;
}

bool PrivateSharedMemory::makeOrJoin(int size, bool *made)
{
    // One that its last user removes meanwhile is made anew.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (create(size)) {
            if (made)
                *made = true;
            return true;
        }
        if (m_error != QSharedMemory::AlreadyExists)
            return false;
        // Nobody holds it and its maker has ended: a leftover of a killed
        // process, or of another key whose key file had this file's inode
        // (keys come from inode numbers, which the file system hands out
        // again). Made anew rather than joined.
        if (removeAbandoned())
            continue;
        if (attach()) {
            if (made)
                *made = false;
            return true;
        }
        if (m_error != QSharedMemory::NotFound)
            return false;
    }
    return false;
}

bool PrivateSharedMemory::detach()
{
    if (m_locked)
        unlock();
    if (!m_memory)
        return false;
    ::shmdt(m_memory);
    m_memory = nullptr;
    m_size = 0;
    struct shmid_ds state {};
    if (::shmctl(m_id, IPC_STAT, &state) != 0) {
        // Removed before and gone with this last mapping: its lock goes too.
        removeSemaphore();
    } else if (state.shm_nattch == 0 && isOwn(state.shm_perm)) {
        if (!(state.shm_perm.mode & SHM_DEST)) {
            ::shmctl(m_id, IPC_RMID, nullptr);
            ::unlink(QFile::encodeName(m_keyFile).constData());
        }
        removeSemaphore();
    }
    m_id = -1;
    m_keyFile.clear();
    return true;
}

int PrivateSharedMemory::attachments() const
{
    struct shmid_ds state {};
    return m_memory && ::shmctl(m_id, IPC_STAT, &state) == 0 ? int(state.shm_nattch) : -1;
}

bool PrivateSharedMemory::remove()
{
    const QByteArray file = QFile::encodeName(nativeKey());
    if (file.isEmpty() || !isOwnPlainFile(file))
        return false;
    const key_t systemKey = ::ftok(file.constData(), 'Q');
    const int id = m_memory ? m_id : (systemKey == -1 ? -1 : ::shmget(systemKey, 0, 0));
    struct shmid_ds state {};
    if (id != -1 && ::shmctl(id, IPC_STAT, &state) == 0 && isOwn(state.shm_perm))
        ::shmctl(id, IPC_RMID, nullptr);
    const bool removed = ::unlink(file.constData()) == 0;
    // Whoever still maps the segment took the lock when they joined, if at
    // all; nobody joins it any more.
    removeSemaphore();
    return removed;
}

void PrivateSharedMemory::removeSemaphore()
{
    const QByteArray file = QFile::encodeName(keyFile(SemaphorePrefix, m_key));
    if (file.isEmpty() || !isOwnPlainFile(file))
        return;
    const key_t systemKey = ::ftok(file.constData(), 'Q');
    const int id = systemKey == -1 ? -1 : ::semget(systemKey, 0, 0);
    struct semid_ds state {};
    PrivateSemaphoreArgument argument {};
    argument.buf = &state;
    if (id != -1 && ::semctl(id, 0, IPC_STAT, argument) == 0 && isOwn(state.sem_perm))
        ::semctl(id, 0, IPC_RMID);
    ::unlink(file.constData());
    m_semaphore = -1;
}

int PrivateSharedMemory::joinSemaphore(int systemKey)
{
    int id = ::semget(systemKey, 1, 0600 | IPC_CREAT | IPC_EXCL);
    if (id != -1) {
        PrivateSemaphoreArgument argument {};
        argument.val = 1;
        if (::semctl(id, 0, SETVAL, argument) == 0)
            return id;
        fail(QSharedMemory::LockError, QStringLiteral("cannot set up its lock: %1").arg(lastErrorText()));
        ::semctl(id, 0, IPC_RMID);
        return -1;
    }
    if (errno != EEXIST) {
        const int error = errno;
        fail(sharedMemoryErrorOf(error), QStringLiteral("cannot make its lock: %1").arg(lastErrorText()));
        return -1;
    }
    id = ::semget(systemKey, 1, 0);
    struct semid_ds state {};
    PrivateSemaphoreArgument argument {};
    argument.buf = &state;
    if (id == -1 || ::semctl(id, 0, IPC_STAT, argument) != 0) {
        fail(QSharedMemory::LockError, QStringLiteral("cannot join its lock: %1").arg(lastErrorText()));
        return -1;
    }
    const QString refused = refusal(state.sem_perm);
    if (!refused.isEmpty()) {
        const bool removed = isOwn(state.sem_perm) && ::semctl(id, 0, IPC_RMID) == 0;
        fail(QSharedMemory::PermissionDenied, QStringLiteral("refused the semaphore %1: %2%3")
                                                  .arg(id)
                                                  .arg(refused, removed ? QStringLiteral("; removed") : QString()));
        return -1;
    }
    return id;
}

bool PrivateSharedMemory::lock(int waitMs)
{
    if (m_locked)
        return true;
    const QDeadlineTimer deadline(waitMs);
    // A semaphore its last user removes meanwhile is made anew.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QString file;
        bool made = false;
        if (!keyFileReady(SemaphorePrefix, &file, &made))
            return false;
        const key_t systemKey = ::ftok(QFile::encodeName(file).constData(), 'Q');
        const int id = systemKey == -1 ? -1 : joinSemaphore(systemKey);
        if (id == -1)
            return systemKey == -1 ? fail(QSharedMemory::KeyError, lastErrorText()) : false;
        struct sembuf take {0, -1, SEM_UNDO};
        int result = -1;
        do {
            const qint64 left = qMax<qint64>(0, deadline.remainingTime());
            struct timespec wait {time_t(left / 1000), long(left % 1000) * 1000000L};
            result = ::semtimedop(id, &take, 1, &wait);
        } while (result != 0 && errno == EINTR);
        if (result == 0) {
            m_semaphore = id;
            m_locked = true;
            return true;
        }
        if (errno == EAGAIN)
            return fail(QSharedMemory::LockError,
                        QStringLiteral("its lock was held by another process for %1 ms").arg(waitMs));
        if (errno != EIDRM && errno != EINVAL)
            return fail(QSharedMemory::LockError, QStringLiteral("cannot be locked: %1").arg(lastErrorText()));
    }
    return fail(QSharedMemory::LockError, QStringLiteral("its lock kept being removed"));
}

bool PrivateSharedMemory::unlock()
{
    if (!m_locked)
        return false;
    m_locked = false;
    struct sembuf give {0, 1, SEM_UNDO};
    if (::semop(m_semaphore, &give, 1) == 0)
        return true;
    return fail(QSharedMemory::LockError, QStringLiteral("cannot be unlocked: %1").arg(lastErrorText()));
}
