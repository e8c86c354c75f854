/*
 * Makes, joins and removes a memory segment and its semaphore through a key file that records
 * their ids. Making and joining both run through open(), which locks the key file, judges its
 * record and then joins, makes anew or refuses. A non-null m_memory means attached; m_record and
 * m_keyFile then say which objects and which file are held, until detach() clears them. The key
 * file's lock orders making and removal between processes, while lock() and unlock() work on the
 * semaphore and need an attached segment.
 */
#include "platform/PrivateSharedMemory.h"

#include "platform/UserRuntimeFolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstring>

#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

const char PrivateSharedMemory::SegmentPrefix[] = "qipc_sharedmemory_";

namespace {
// A maker or joiner that keeps losing the key file's race gives up after these.
constexpr int kAttempts = 4;

QString lastErrorText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString privateModeText(unsigned mode)
{
    // Three octal digits, zero-filled, behind a leading 0: mode 0640 prints as "0640" and mode 07
    // as "0007".
    return QStringLiteral("0%1").arg(mode & 0777, 3, 8, QLatin1Char('0'));
}

QSharedMemory::SharedMemoryError sharedMemoryErrorOf(int error)
{
    // EIDRM, an object removed while in use, counts as not found just as a missing one does.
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

// The recorded segment itself, whether or not it is being removed.
bool isRecordedSegment(const SegmentRecord::Record &record, struct shmid_ds *state)
{
    // The system may give a removed segment's id to a new one, so the creating process and the
    // change time have to match too. An IPC_SET on the segment would move the change time and end
    // the match.
    return record.segment >= 0 && ::shmctl(record.segment, IPC_STAT, state) == 0
        && state->shm_cpid == record.maker && static_cast<long long>(state->shm_ctime) == record.made;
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
    // Only ASCII letters are kept, so "log-1" and "log-2" both contribute "log"; the hash of the
    // whole key tells them apart.
    for (const QChar c : key) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            name += c;
    }
    name += QLatin1String(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
    return base + QLatin1Char('/') + name;
}

QString PrivateSharedMemory::refusal(const ipc_perm &permissions)
{
    // The creator keeps the owner's access whoever the owner is now.
    if (permissions.uid != ::geteuid() || permissions.cuid != ::geteuid())
        return QStringLiteral("it belongs to user %1 and was made by user %2 (mode %3)")
            .arg(permissions.uid)
            .arg(permissions.cuid)
            .arg(privateModeText(permissions.mode));
    // Any group or other bit refuses: 0640 & 077 leaves 040, while 0600 leaves nothing.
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

bool PrivateSharedMemory::fail(int error, const QString &text)
{
    // arg() fills the lowest placeholder left, so callers put in their own values first: "cannot
    // make %1 bytes: %2" arrives here with only %2 open.
    return fail(sharedMemoryErrorOf(error), text.arg(QString::fromLocal8Bit(std::strerror(error))));
}

bool PrivateSharedMemory::isKeyFileReady()
{
    if (m_key.isEmpty())
        return fail(QSharedMemory::KeyError, QStringLiteral("no key"));
    const QString folder = UserRuntimeFolder::path();
    if (folder.isEmpty())
        return fail(QSharedMemory::KeyError, UserRuntimeFolder::problem());
    m_keyFile = keyFile(SegmentPrefix, m_key, folder);
    return true;
}

bool PrivateSharedMemory::create(int size, QSharedMemory::AccessMode mode)
{
    return open(Want::Make, size, mode, nullptr);
}

bool PrivateSharedMemory::attach(QSharedMemory::AccessMode mode)
{
    return open(Want::Join, 0, mode, nullptr);
}

bool PrivateSharedMemory::makeOrJoin(int size, bool *made)
{
    return open(Want::MakeOrJoin, size, QSharedMemory::ReadWrite, made);
}

bool PrivateSharedMemory::open(Want want, int size, QSharedMemory::AccessMode mode, bool *made)
{
    // Has to come before isKeyFileReady() sets m_keyFile anew, since detach() still needs the old
    // one. A failed open therefore leaves nothing attached.
    detach();
    if (want != Want::Join && size <= 0)
        return fail(QSharedMemory::InvalidSize, QStringLiteral("a segment of %1 bytes").arg(size));
    if (!isKeyFileReady())
        return false;
    const std::string path = QFile::encodeName(m_keyFile).toStdString();
    const bool readOnly = mode == QSharedMemory::ReadOnly;
    // What an earlier maker of this key killed on its way left.
    if (want != Want::Join) {
        const QFileInfo keyFile(m_keyFile);
        SegmentRecord::removeUnfinished(QFile::encodeName(keyFile.path()).toStdString(),
                                        QFile::encodeName(keyFile.fileName()).toStdString());
    }
    // A round ends without a result when another maker published first or an out-of-date file was
    // removed; the next one starts again from whatever is at the name.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        SegmentRecord::LockedFile file;
        switch (file.open(path, kLockWaitMs)) {
        case SegmentRecord::LockedFile::Locked:
            break;
        case SegmentRecord::LockedFile::Missing: {
            if (want == Want::Join)
                return fail(QSharedMemory::NotFound, QStringLiteral("does not exist"));
            // Recorded before it is made: a maker killed before the key file
            // names its objects leaves what the next start finds.
            SegmentRecord::Making making;
            if (!making.begin(path)) {
                const int error = errno;
                return fail(QSharedMemory::KeyError, QStringLiteral("cannot record its making beside %1: %2")
                                                         .arg(m_keyFile, QString::fromLocal8Bit(std::strerror(error))));
            }
            SegmentRecord::Record record;
            void *memory = nullptr;
            if (!making.makeObjects(size_t(size), readOnly, &record, &memory)) {
                const int error = errno;
                return fail(error, QStringLiteral("cannot make %1 bytes: %2").arg(size));
            }
            if (!SegmentRecord::publish(path, record)) {
                // Copied because the clean-up below may overwrite errno. EEXIST means another
                // maker's file came first: the objects made here go, and the next round meets that
                // file.
                const int error = errno;
                ::shmdt(memory);
                SegmentRecord::removeObjects(record);
                if (error == EEXIST)
                    continue;
                return fail(QSharedMemory::KeyError,
                            QStringLiteral("cannot make %1: %2").arg(m_keyFile, QString::fromLocal8Bit(std::strerror(error))));
            }
            m_record = record;
            m_memory = memory;
            m_size = size;
            if (made)
                *made = true;
            m_error = QSharedMemory::NoError;
            m_errorString.clear();
            return true;
        }
        case SegmentRecord::LockedFile::NotPrivate:
            return fail(QSharedMemory::PermissionDenied,
                        QStringLiteral("%1 is not a plain file of this user's alone").arg(m_keyFile));
        case SegmentRecord::LockedFile::Busy:
            return fail(QSharedMemory::LockError,
                        QStringLiteral("its key file was locked by another process for %1 ms").arg(kLockWaitMs));
        case SegmentRecord::LockedFile::Failed:
            return fail(QSharedMemory::KeyError, QStringLiteral("cannot open %1: %2").arg(m_keyFile, lastErrorText()));
        }

        SegmentRecord::Record record;
        struct shmid_ds state {};
        const bool readable = file.read(&record);
        // A file that cannot be read as a record counts as stale, and no object is then looked for
        // through it.
        const SegmentRecord::Standing standing =
            readable ? SegmentRecord::standing(record, &state) : SegmentRecord::Standing::Stale;
        // An abandoned segment can still be joined by attach() and makes create() report
        // AlreadyExists. For makeOrJoin() it is not joinable, so it falls through to the removal
        // below and is made anew.
        const bool joinable = standing == SegmentRecord::Standing::Usable
            || (standing == SegmentRecord::Standing::Abandoned && want != Want::MakeOrJoin);
        if (joinable) {
            if (want == Want::Make)
                return fail(QSharedMemory::AlreadyExists, QStringLiteral("already exists"));
            if (state.shm_segsz > size_t(INT_MAX))
                return fail(QSharedMemory::InvalidSize,
                            QStringLiteral("a segment of %1 bytes").arg(qulonglong(state.shm_segsz)));
            // A null address lets the system choose the place. Failure comes back as -1 cast to a
            // pointer, not as null, so it must be caught before m_memory is set, or isAttached()
            // would report true.
            void *memory = ::shmat(record.segment, nullptr, readOnly ? SHM_RDONLY : 0);
            if (memory == reinterpret_cast<void *>(-1)) {
                const int error = errno;
                return fail(error, QStringLiteral("cannot be mapped: %1"));
            }
            m_record = record;
            m_memory = memory;
            // The segment's own size, which after makeOrJoin() may differ from the size asked for.
            m_size = int(state.shm_segsz);
            if (made)
                *made = false;
            m_error = QSharedMemory::NoError;
            m_errorString.clear();
            return true;
        }
        if (want == Want::Join) {
            // Out of date: its makers replace it; a reader only says why it found nothing.
            const QString refused = readable && ::shmctl(record.segment, IPC_STAT, &state) == 0
                ? refusal(state.shm_perm)
                : QString();
            // An existing object with the wrong owner or mode is reported as refused; one that is
            // gone, or whose permissions are fine, gives NotFound.
            if (!refused.isEmpty())
                return fail(QSharedMemory::PermissionDenied,
                            QStringLiteral("refused the segment %1: %2").arg(record.segment).arg(refused));
            return fail(QSharedMemory::NotFound, QStringLiteral("does not exist (its key file is out of date)"));
        }
        // A leftover of a killed process, or a file that names another
        // object now: made anew. Another user's object is left alone.
        if (standing == SegmentRecord::Standing::Abandoned)
            SegmentRecord::removeObjects(record);
        else if (readable)
            SegmentRecord::removeSemaphore(record);
        // With the name free, the next round makes the objects unless another maker comes first.
        file.removeFile();
    }
    return fail(QSharedMemory::UnknownError, QStringLiteral("its key file kept changing"));
}

void PrivateSharedMemory::setMakingStepHook(void (*hook)(SegmentRecord::MakingStep step, int id))
{
    SegmentRecord::setMakingStepHook(hook);
}

bool PrivateSharedMemory::detach()
{
    // Given back while m_record still names the semaphore, which may be removed further down.
    if (m_locked)
        unlock();
    if (!m_memory)
        return false;
    // Locked before the unmapping, so that a joiner, who needs the same lock, cannot come in
    // between the count read below and the removal.
    SegmentRecord::LockedFile file;
    // Without the lock the key file stays: it names a segment that is gone,
    // and the next maker replaces it.
    const bool locked = file.open(QFile::encodeName(m_keyFile).toStdString(), kLockWaitMs)
        == SegmentRecord::LockedFile::Locked;
    ::shmdt(m_memory);
    m_memory = nullptr;
    m_size = 0;
    struct shmid_ds state {};
    const bool exists = isRecordedSegment(m_record, &state);
    // This object's mapping has already left the count: of two holders, the first to let go reads
    // 1 and removes nothing, the second reads 0 and cleans up. When the segment is gone already,
    // its semaphore and key file are still cleared.
    if (!exists || state.shm_nattch == 0) {
        if (exists && !(state.shm_perm.mode & SHM_DEST))
            ::shmctl(m_record.segment, IPC_RMID, nullptr);
        // Only this segment's lock and file: a newer segment under the key keeps its own.
        SegmentRecord::removeSemaphore(m_record);
        SegmentRecord::Record named;
        if (locked && file.read(&named) && SegmentRecord::sameSegment(named, m_record))
            file.removeFile();
    }
    m_record = SegmentRecord::Record();
    m_keyFile.clear();
    return true;
}

int PrivateSharedMemory::attachments() const
{
    struct shmid_ds state {};
    // The system counts mappings, so two objects attached in one process add two.
    return m_memory && ::shmctl(m_record.segment, IPC_STAT, &state) == 0 ? int(state.shm_nattch) : -1;
}

bool PrivateSharedMemory::remove()
{
    const QString path = m_memory ? m_keyFile : nativeKey();
    if (path.isEmpty())
        return false;
    SegmentRecord::LockedFile file;
    const bool locked = file.open(QFile::encodeName(path).toStdString(), kLockWaitMs)
        == SegmentRecord::LockedFile::Locked;
    SegmentRecord::Record named;
    // Without the lock the record is not read, so an object that is not attached removes nothing
    // and returns false.
    const bool readable = locked && file.read(&named);
    // Whoever still maps the segment took the lock when they joined, if at
    // all; nobody joins it any more.
    if (m_memory) {
        // Removal only marks the segment: m_memory stays mapped and usable here, and detach()
        // still has to let go of it.
        struct shmid_ds state {};
        if (isRecordedSegment(m_record, &state) && !(state.shm_perm.mode & SHM_DEST))
            ::shmctl(m_record.segment, IPC_RMID, nullptr);
        SegmentRecord::removeSemaphore(m_record);
        // The key file could not be read under its lock or names another segment, so it stays. The
        // segment held here has been dealt with, which counts as success.
        if (!readable || !SegmentRecord::sameSegment(named, m_record))
            return true;
    } else if (readable) {
        SegmentRecord::removeObjects(named);
    }
    if (locked)
        file.removeFile();
    return locked;
}

bool PrivateSharedMemory::lock(int waitMs)
{
    // Not counted: a second lock() succeeds at once, and a single unlock() releases it.
    if (m_locked)
        return true;
    if (!m_memory)
        return fail(QSharedMemory::LockError, QStringLiteral("not attached"));
    if (!SegmentRecord::hasSemaphore(m_record))
        return fail(QSharedMemory::LockError, QStringLiteral("its lock is gone"));
    // One deadline for all rounds, so signals that interrupt the wait do not lengthen it.
    const QDeadlineTimer deadline(waitMs);
    // SEM_UNDO makes the system give the lock back if this process ends while holding it.
    struct sembuf take {0, -1, SEM_UNDO};
    int result = -1;
    do {
        const qint64 left = qMax<qint64>(0, deadline.remainingTime());
        // 1500 ms left becomes 1 s and 500000000 ns. With nothing left it still tries once, and
        // gets EAGAIN if the lock is held.
        struct timespec wait {time_t(left / 1000), long(left % 1000) * 1000000L};
        result = ::semtimedop(m_record.semaphore, &take, 1, &wait);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_locked = true;
        return true;
    }
    if (errno == EAGAIN)
        return fail(QSharedMemory::LockError,
                    QStringLiteral("its lock was held by another process for %1 ms").arg(waitMs));
    // EIDRM means the semaphore was removed during the wait, EINVAL that its id was no longer
    // valid when the call was made.
    if (errno == EIDRM || errno == EINVAL)
        return fail(QSharedMemory::LockError, QStringLiteral("its lock was removed"));
    return fail(QSharedMemory::LockError, QStringLiteral("cannot be locked: %1").arg(lastErrorText()));
}

bool PrivateSharedMemory::unlock()
{
    if (!m_locked)
        return false;
    // Cleared before the call, so that after a failure detach() and the destructor do not try
    // again.
    m_locked = false;
    // SEM_UNDO here cancels the adjustment recorded by lock(). Without it the system would add one
    // more when the process ends, and two holders could then get in together.
    struct sembuf give {0, 1, SEM_UNDO};
    if (::semop(m_record.semaphore, &give, 1) == 0)
        return true;
    return fail(QSharedMemory::LockError, QStringLiteral("cannot be unlocked: %1").arg(lastErrorText()));
}
