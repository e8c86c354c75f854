/*
 * Plants System V segments and semaphores where the program under test will look for them, with a
 * chosen maker, owner and mode, and removes them in the destructor. plantUnderKey() derives the
 * key from a key file; plantInKeyFile() makes a segment without a key and publishes its id in the
 * file. Both end in plantUnder(). An instance tracks a single object, so use one for each plant.
 */
#include "IpcPlant.h"

#include "platform/PrivateSharedMemory.h"
#include "platform/SegmentRecord.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// semctl() takes this union as its fourth argument, and the system headers leave its declaration
// to the caller.
union IpcPlantSemaphoreArgument {
    int val;
    struct semid_ds *buf;
};

// IPC_EXCL makes this fail with -1 if the key is taken, so an object that was there before is not
// mistaken for a planted one. A semaphore set gets one semaphore and ignores bytes.
int makeIpcObject(IpcPlant::Kind kind, key_t key, int bytes, int mode)
{
    return kind == IpcPlant::Kind::Segment ? ::shmget(key, size_t(bytes), IPC_CREAT | IPC_EXCL | mode)
                                           : ::semget(key, 1, IPC_CREAT | IPC_EXCL | mode);
}

// Made by a child that becomes the other user: only system calls between
// the fork and its end, as a threaded parent requires.
// The object's id, or -1.
int makeAsOtherUser(IpcPlant::Kind kind, key_t key, int bytes, int mode)
{
    int ids[2];
    if (::pipe2(ids, O_CLOEXEC) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        const uid_t other = IpcPlant::kOtherUser;
        // The group goes first: once the user id is given up, the process may no longer change its
        // group.
        if (::setresgid(other, other, other) != 0 || ::setresuid(other, other, other) != 0)
            ::_exit(1);
        const int id = makeIpcObject(kind, key, bytes, mode);
        ::_exit(id != -1 && ::write(ids[1], &id, sizeof id) == ssize_t(sizeof id) ? 0 : 2);
    }
    ::close(ids[1]);
    // The id is the child's word: another part of the process (a sound
    // library's child watch) may reap the child before waitpid() does.
    int id = -1;
    // The parent's write end has to be closed before this read, or a child that ends without
    // writing would leave it blocked. With it closed the read returns 0 and the id becomes -1.
    if (child <= 0 || ::read(ids[0], &id, sizeof id) != ssize_t(sizeof id))
        id = -1;
    ::close(ids[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return id;
}

// IPC_SET writes owner, group and mode together, so the present state is read first and only the
// uid is changed.
bool handTo(IpcPlant::Kind kind, int id, uid_t user)
{
    if (kind == IpcPlant::Kind::Segment) {
        struct shmid_ds state {};
        if (::shmctl(id, IPC_STAT, &state) != 0)
            return false;
        state.shm_perm.uid = user;
        return ::shmctl(id, IPC_SET, &state) == 0;
    }
    struct semid_ds state {};
    IpcPlantSemaphoreArgument argument {};
    argument.buf = &state;
    if (::semctl(id, 0, IPC_STAT, argument) != 0)
        return false;
    state.sem_perm.uid = user;
    return ::semctl(id, 0, IPC_SET, argument) == 0;
}
} // namespace

IpcPlant::~IpcPlant()
{
    // Its maker (this user, or root) may remove it whoever owns it now.
    if (m_id != -1 && m_kind == Kind::Segment)
        ::shmctl(m_id, IPC_RMID, nullptr);
    else if (m_id != -1)
        ::semctl(m_id, 0, IPC_RMID);
    if (m_madeKeyFile.isEmpty())
        return;
    // The program under test may have put a key file of its own in its place.
    const QByteArray file = QFile::encodeName(m_madeKeyFile);
    struct stat st {};
    if (::lstat(file.constData(), &st) == 0 && st.st_ino == m_madeInode)
        ::unlink(file.constData());
}

const char *IpcPlant::name(Maker maker)
{
    switch (maker) {
    case Maker::OwnOpenMode:
        return "own, mode 0666";
    case Maker::GivenAway:
        return "made here, given to another user";
    case Maker::OtherUser:
        return "another user's, mode 0666";
    case Maker::OtherUserGivenToUs:
        return "another user's, given to this one";
    }
    return "";
}

void IpcPlant::addRows(const char *segmentLabel, const QVector<Maker> &segmentMakers,
                       const char *semaphoreLabel, const QVector<Maker> &semaphoreMakers)
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Maker>("maker");
    for (const Maker maker : segmentMakers)
        QTest::addRow("%s, %s", segmentLabel, name(maker)) << Kind::Segment << maker;
    for (const Maker maker : semaphoreMakers)
        QTest::addRow("%s, %s", semaphoreLabel, name(maker)) << Kind::Semaphore << maker;
}

void IpcPlant::addMakerRows(const QVector<Maker> &makers)
{
    QTest::addColumn<Maker>("maker");
    for (const Maker maker : makers)
        QTest::newRow(name(maker)) << maker;
}

bool IpcPlant::plantUnderKey(Kind kind, const QString &key, Maker maker, int bytes, char fill)
{
    return plant(kind,
                 PrivateSharedMemory::keyFile(kind == Kind::Segment ? PrivateSharedMemory::SegmentPrefix
                                                                    : "qipc_systemsem_",
                                              key),
                 maker, bytes, fill);
}

bool IpcPlant::plantInKeyFile(const QString &key, Maker maker, int bytes, char fill)
{
    const QString keyFile = PrivateSharedMemory::keyFile(PrivateSharedMemory::SegmentPrefix, key);
    struct shmid_ds state {};
    // The segment has no key, so the record in the key file is the way to find it. Its state is
    // read after plantUnder(), because handing a segment over updates shm_ctime, which goes into
    // the record.
    if (keyFile.isEmpty() || !plantUnder(Kind::Segment, IPC_PRIVATE, maker, bytes, fill)
        || ::shmctl(m_id, IPC_STAT, &state) != 0)
        return false;
    SegmentRecord::Record record;
    record.segment = m_id;
    record.maker = state.shm_cpid;
    record.made = static_cast<long long>(state.shm_ctime);
    record.semaphore = 0;
    const QByteArray file = QFile::encodeName(keyFile);
    ::unlink(file.constData());
    return SegmentRecord::publish(file.toStdString(), record);
}

namespace {
bool processEnded(pid_t pid)
{
    // Signal 0 only tests for the process. A failure with EPERM means that it lives under another
    // user, so ESRCH alone counts as ended. A pid of 0 stands for no process, as in a segment
    // nobody has attached yet.
    return pid <= 0 || (::kill(pid, 0) == -1 && errno == ESRCH);
}
} // namespace

// Removes what an earlier run left under the key, which would make the exclusive creation fail. An
// object goes only if it belongs to a test user and shows no sign of use; otherwise it stays and
// planting fails.
void IpcPlant::clearLeftover(Kind kind, key_t key)
{
    // The other user's objects count only under root, since only root can make them here.
    const auto testUser = [](uid_t uid) { return uid == ::geteuid() || (::geteuid() == 0 && uid == kOtherUser); };
    if (kind == Kind::Segment) {
        const int id = ::shmget(key, 0, 0);
        struct shmid_ds state {};
        if (id != -1 && ::shmctl(id, IPC_STAT, &state) == 0 && testUser(state.shm_perm.uid) && state.shm_nattch == 0
            && processEnded(state.shm_cpid) && processEnded(state.shm_lpid))
            ::shmctl(id, IPC_RMID, nullptr);
        return;
    }
    const int id = ::semget(key, 0, 0);
    struct semid_ds state {};
    IpcPlantSemaphoreArgument argument {};
    argument.buf = &state;
    if (id == -1 || ::semctl(id, 0, IPC_STAT, argument) != 0 || !testUser(state.sem_perm.uid))
        return;
    const pid_t last = ::semctl(id, 0, GETPID);
    const bool waited = ::semctl(id, 0, GETNCNT) > 0 || ::semctl(id, 0, GETZCNT) > 0;
    // A semaphore set does not tell its maker's pid, so age has to do. With a change at 1000 and a
    // last operation at 1030 it is old from 1091 on. sem_otime is 0 before the first operation,
    // and then the change time decides.
    const bool old = ::time(nullptr) - std::max(state.sem_ctime, state.sem_otime) > 60;
    if (!waited && old && processEnded(last))
        ::semctl(id, 0, IPC_RMID);
}

key_t IpcPlant::keyOfFile(const QString &keyFile, Kind kind, bool *made)
{
    const QByteArray file = QFile::encodeName(keyFile);
    // O_EXCL tells whether this call made the file, and only then does the destructor remove it. A
    // file that exists already is just opened to see that it can be read.
    int fd = ::open(file.constData(), O_CREAT | O_EXCL | O_RDONLY | O_CLOEXEC, 0600);
    if (made)
        *made = fd >= 0;
    if (fd < 0 && errno == EEXIST)
        fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    ::close(fd);
    // ftok() works from the file's inode and device, so the file must exist by now, and replacing
    // it can change the key.
    const key_t key = ::ftok(file.constData(), 'Q');
    if (key != -1)
        clearLeftover(kind, key);
    return key;
}

bool IpcPlant::plant(Kind kind, const QString &keyFile, Maker maker, int bytes, char fill)
{
    m_kind = kind;
    bool made = false;
    const key_t key = keyOfFile(keyFile, kind, &made);
    if (made) {
        m_madeKeyFile = keyFile;
        struct stat st {};
        // Lets the destructor tell this file from one put in its place later.
        if (::lstat(QFile::encodeName(keyFile).constData(), &st) == 0)
            m_madeInode = st.st_ino;
    }
    return key != -1 && plantUnder(kind, key, maker, bytes, fill);
}

bool IpcPlant::plantUnder(Kind kind, key_t key, Maker maker, int bytes, char fill)
{
    m_kind = kind;
    const bool open = maker == Maker::OwnOpenMode || maker == Maker::OtherUser;
    const int mode = open ? 0666 : 0600;
    // Only root can become the other user; for anyone else these makers fail here with nothing
    // planted.
    if (maker == Maker::OtherUser || maker == Maker::OtherUserGivenToUs)
        m_id = ::geteuid() == 0 ? makeAsOtherUser(kind, key, bytes, mode) : -1;
    else
        m_id = makeIpcObject(kind, key, bytes, mode);
    if (m_id == -1)
        return false;
    // On failure m_id stays set, so the destructor still removes the object.
    if (maker == Maker::GivenAway && !handTo(kind, m_id, kOtherUser))
        return false;
    if (maker == Maker::OtherUserGivenToUs && !handTo(kind, m_id, ::geteuid()))
        return false;
    if (kind == Kind::Semaphore)
        return true;
    // This works for a segment given away with mode 0600 too, as the kernel grants the owner's
    // permissions to the creator as well.
    void *memory = ::shmat(m_id, nullptr, 0);
    if (memory == reinterpret_cast<void *>(-1))
        return false;
    std::memset(memory, fill, size_t(bytes));
    // Kept as the content to compare with; its size also tells contents() how much to read.
    m_planted = QByteArray(static_cast<const char *>(memory), bytes);
    ::shmdt(memory);
    return true;
}

bool IpcPlant::exists() const
{
    return m_kind == Kind::Segment ? segmentExists(m_id) : semaphoreExists(m_id);
}

bool IpcPlant::segmentExists(int id)
{
    struct shmid_ds state {};
    // IPC_STAT needs read permission, so a segment this user may not read counts as absent too.
    return id != -1 && ::shmctl(id, IPC_STAT, &state) == 0;
}

bool IpcPlant::semaphoreExists(int id)
{
    struct semid_ds state {};
    IpcPlantSemaphoreArgument argument {};
    argument.buf = &state;
    return id != -1 && ::semctl(id, 0, IPC_STAT, argument) == 0;
}

QByteArray IpcPlant::contents() const
{
    // Empty for a semaphore, for a segment that is gone and for one that cannot be attached.
    if (m_kind != Kind::Segment || !exists())
        return QByteArray();
    void *memory = ::shmat(m_id, nullptr, SHM_RDONLY);
    if (memory == reinterpret_cast<void *>(-1))
        return QByteArray();
    const QByteArray bytes(static_cast<const char *>(memory), m_planted.size());
    ::shmdt(memory);
    return bytes;
}

bool IpcPlant::objectsOfKeyFile(const QString &keyFile, int *segment, int *semaphore)
{
    QFile file(keyFile);
    SegmentRecord::Record record;
    // At most 128 bytes are parsed. On failure the outputs keep their values, which is why
    // segmentOfKey() starts from -1.
    if (!file.open(QIODevice::ReadOnly) || !SegmentRecord::parse(file.read(128).toStdString(), &record))
        return false;
    if (segment)
        *segment = record.segment;
    if (semaphore)
        *semaphore = record.semaphore;
    return true;
}

int IpcPlant::segmentOfKey(const QString &key)
{
    int segment = -1;
    return objectsOfKeyFile(PrivateSharedMemory::keyFile(PrivateSharedMemory::SegmentPrefix, key), &segment)
        ? segment
        : -1;
}
