#include "SegmentRecord.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SegmentRecord {

namespace {
union SemaphoreArgument {
    int val;
    struct semid_ds *buf;
};

constexpr int kLockPollMs = 2;

bool isUsersAlone(const struct ipc_perm &permissions)
{
    // The creator keeps the owner's access whoever the owner is now.
    return permissions.uid == ::geteuid() && permissions.cuid == ::geteuid() && (permissions.mode & 077) == 0;
}

bool makerHasEnded(pid_t pid)
{
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool semaphoreState(int id, struct semid_ds *state)
{
    SemaphoreArgument argument {};
    argument.buf = state;
    return id >= 0 && ::semctl(id, 0, IPC_STAT, argument) == 0;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void sleepMs(int ms)
{
    struct timespec wait {0, long(ms) * 1000000L};
    while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}
} // namespace

std::string format(const Record &record)
{
    char line[128];
    std::snprintf(line, sizeof line, "%d %lld %lld %d %lld\n", record.segment, static_cast<long long>(record.maker),
                  record.made, record.semaphore, record.semaphoreMade);
    return line;
}

bool parse(const std::string &text, Record *record)
{
    long long maker = 0;
    Record read;
    char end = 0;
    if (std::sscanf(text.c_str(), "%d %lld %lld %d %lld%c", &read.segment, &maker, &read.made, &read.semaphore,
                    &read.semaphoreMade, &end)
            != 6
        || end != '\n' || read.segment < 0 || read.semaphore < 0 || maker <= 0)
        return false;
    read.maker = pid_t(maker);
    *record = read;
    return true;
}

bool sameSegment(const Record &a, const Record &b)
{
    return a.segment == b.segment && a.maker == b.maker && a.made == b.made;
}

Standing standing(const Record &record, struct shmid_ds *state)
{
    struct shmid_ds own {};
    struct shmid_ds *looked = state ? state : &own;
    if (record.segment < 0 || ::shmctl(record.segment, IPC_STAT, looked) != 0)
        return Standing::Stale;
    // A segment whose mode or owner changed since has another change time.
    if (looked->shm_cpid != record.maker || static_cast<long long>(looked->shm_ctime) != record.made
        || !isUsersAlone(looked->shm_perm) || (looked->shm_perm.mode & SHM_DEST))
        return Standing::Stale;
    if (looked->shm_nattch == 0 && makerHasEnded(looked->shm_cpid))
        return Standing::Abandoned;
    return Standing::Usable;
}

bool hasSemaphore(const Record &record)
{
    struct semid_ds state {};
    return semaphoreState(record.semaphore, &state) && static_cast<long long>(state.sem_ctime) == record.semaphoreMade
        && isUsersAlone(state.sem_perm);
}

void removeSemaphore(const Record &record)
{
    if (hasSemaphore(record))
        ::semctl(record.semaphore, 0, IPC_RMID);
}

void removeObjects(const Record &record)
{
    struct shmid_ds state {};
    const Standing now = standing(record, &state);
    if (now != Standing::Stale)
        ::shmctl(record.segment, IPC_RMID, nullptr);
    removeSemaphore(record);
}

LockedFile::~LockedFile()
{
    close();
}

void LockedFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

LockedFile::Status LockedFile::open(const std::string &path, int waitMs)
{
    close();
    struct timespec start {};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    const auto waited = [&start] {
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        return (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000LL;
    };
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return errno == ENOENT ? Missing : (errno == ELOOP ? NotPrivate : Failed);
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()
            || (opened.st_mode & 077) != 0) {
            ::close(fd);
            return NotPrivate;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Replaced or removed by the lock's last holder: the path names another now.
            struct stat current {};
            if (::lstat(path.c_str(), &current) == 0 && sameFile(current, opened)) {
                m_fd = fd;
                m_path = path;
                return Locked;
            }
        } else if (errno != EWOULDBLOCK) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return Failed;
        }
        ::close(fd);
        if (waited() >= waitMs)
            return Busy;
        sleepMs(kLockPollMs);
    }
}

bool LockedFile::read(Record *record) const
{
    if (m_fd < 0)
        return false;
    char text[128];
    const ssize_t got = ::pread(m_fd, text, sizeof text - 1, 0);
    if (got <= 0)
        return false;
    text[got] = '\0';
    return parse(text, record);
}

void LockedFile::removeFile()
{
    if (m_fd >= 0)
        ::unlink(m_path.c_str());
}

bool publish(const std::string &path, const Record &record)
{
    static std::atomic<unsigned> counter{0};
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        errno = EINVAL;
        return false;
    }
    const std::string aside = path.substr(0, slash + 1) + "qipc_making_" + std::to_string(::getpid()) + "_"
        + std::to_string(counter++);
    const int fd = ::open(aside.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string line = format(record);
    const bool written = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
    int error = errno;
    ::close(fd);
    bool linked = false;
    if (written) {
        linked = ::link(aside.c_str(), path.c_str()) == 0;
        error = errno;
    }
    ::unlink(aside.c_str());
    errno = error;
    return linked;
}

bool makeObjects(std::size_t size, bool readOnly, Record *record, void **memory)
{
    const int segment = ::shmget(IPC_PRIVATE, size, 0600 | IPC_CREAT);
    if (segment == -1)
        return false;
    void *view = ::shmat(segment, nullptr, readOnly ? SHM_RDONLY : 0);
    int error = errno;
    if (view == reinterpret_cast<void *>(-1)) {
        ::shmctl(segment, IPC_RMID, nullptr);
        errno = error;
        return false;
    }
    const auto undo = [&] {
        error = errno;
        ::shmdt(view);
        ::shmctl(segment, IPC_RMID, nullptr);
        errno = error;
        return false;
    };
    struct shmid_ds state {};
    if (::shmctl(segment, IPC_STAT, &state) != 0)
        return undo();
    const int semaphore = ::semget(IPC_PRIVATE, 1, 0600 | IPC_CREAT);
    if (semaphore == -1)
        return undo();
    SemaphoreArgument argument {};
    argument.val = 1;
    struct semid_ds lockState {};
    if (::semctl(semaphore, 0, SETVAL, argument) != 0 || !semaphoreState(semaphore, &lockState)) {
        error = errno;
        ::semctl(semaphore, 0, IPC_RMID);
        errno = error;
        return undo();
    }
    record->segment = segment;
    record->maker = state.shm_cpid;
    record->made = static_cast<long long>(state.shm_ctime);
    record->semaphore = semaphore;
    record->semaphoreMade = static_cast<long long>(lockState.sem_ctime);
    *memory = view;
    return true;
}

} // namespace SegmentRecord
