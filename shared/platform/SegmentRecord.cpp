/*
 * Keeps account of System V shared memory segments and their semaphores, which outlive the
 * processes that made them. A key file holds one line naming both by id, maker and change time;
 * LockedFile opens it under a lock, and standing() and hasSemaphore() check it against the kernel,
 * since ids are used again. Making notes the keys in an intent file before any object exists, and
 * publish() then puts the finished key file in place. removeUnfinished() follows the intent files
 * of ended processes to the objects they left behind.
 */
#include "SegmentRecord.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ipc.h>
#include <sys/random.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SegmentRecord {

namespace {
// On Linux the program itself has to define the union that semctl() takes as its fourth argument.
union SemaphoreArgument {
    int val;
    struct semid_ds *buf;
};

// The pause between two tries at a lock in LockedFile::open().
constexpr int kLockPollMs = 2;

// Owner and creator must both be this user, with no bit set for group or others: 0600 passes, 0640
// does not.
bool isUsersAlone(const struct ipc_perm &permissions)
{
    // The creator keeps the owner's access whoever the owner is now.
    return permissions.uid == ::geteuid() && permissions.cuid == ::geteuid() && (permissions.mode & 077) == 0;
}

// Signal 0 only asks whether the process exists. EPERM means it does, under another user, so only
// ESRCH counts as ended. Ids of 0 or less are refused because kill() takes them for groups of
// processes.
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

// An inode number is unique only within its device, so both are compared.
bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// An interrupted nanosleep() leaves the remaining time in wait, so the loop sleeps just the rest.
// ms must be below 1000, as all of it goes into the nanoseconds.
void sleepMs(int ms)
{
    struct timespec wait {0, long(ms) * 1000000L};
    while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

// removeUnfinished() recognises the leftovers by these two prefixes.
const char kIntentPrefix[] = "qipc_intent_";
const char kAsidePrefix[] = "qipc_making_";
// Keys another object already has are passed over for new ones this often.
constexpr int kKeyAttempts = 16;

std::atomic<void (*)(MakingStep, int)> makingStepHook{nullptr};

void reached(MakingStep step, int id = -1)
{
    // Loaded once, so a hook taken away by another thread between the test and the call cannot
    // leave a null pointer to call.
    if (void (*hook)(MakingStep, int) = makingStepHook.load())
        hook(step, id);
}

// Gives names like qipc_intent_812_0, then qipc_intent_812_1. removeUnfinished() reads the process
// id back out of them, so it has to follow the prefix directly.
std::string nameOfThisProcess(const char *prefix)
{
    static std::atomic<unsigned> counter{0};
    return prefix + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

bool startsWith(const std::string &text, const std::string &start)
{
    return text.compare(0, start.size(), start) == 0;
}

// When the process started, in clock ticks since boot; 0 when it cannot be told.
long long processStart(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[1024];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return 0;
    text[got] = '\0';
    // The name in brackets may hold anything; the fields after it do not.
    const char *field = std::strrchr(text, ')');
    // Searched from the end, since the name may itself contain a closing bracket.
    if (!field)
        return 0;
    // The start time is the 20th field after the name.
    for (int i = 0; i < 20 && field; ++i)
        field = std::strchr(field + 1, ' ');
    // field stands on the space before the start time, or is null when the line had too few
    // fields.
    return field ? std::atoll(field + 1) : 0;
}

// The process that recorded a making is gone, or its id now names another.
bool makingEnded(pid_t pid, long long started)
{
    if (makerHasEnded(pid))
        return true;
    // A process id may have passed to a new process, which the start time reveals: recorded 5000
    // and now 91000 means the maker is gone. When either time is unknown (0), the maker counts as
    // still running.
    const long long now = started != 0 ? processStart(pid) : 0;
    return now != 0 && now != started;
}

int randomKey()
{
    unsigned value = 0;
    // IPC_PRIVATE is no usable key: it makes a new object each time and can never be looked up
    // again.
    while (value == 0 || key_t(value) == IPC_PRIVATE) {
        // When the kernel gives no random bytes, a weaker mix of process id and time serves; a key
        // already taken is replaced later anyway.
        if (::getrandom(&value, sizeof value, 0) != ssize_t(sizeof value))
            value = unsigned(std::rand()) ^ (unsigned(::getpid()) << 16) ^ unsigned(std::time(nullptr));
    }
    return int(value);
}

// The body of makeObjects; make(true) makes the segment, make(false) the semaphore.
bool makeObjectsWith(std::size_t size, bool readOnly, Record *record, void **memory,
                     const std::function<int(bool)> &make)
{
    const int segment = make(true);
    if (segment == -1)
        return false;
    reached(MakingStep::SegmentMade, segment);
    void *view = ::shmat(segment, nullptr, readOnly ? SHM_RDONLY : 0);
    // Saved at once, because removing the segment may change errno.
    int error = errno;
    if (view == reinterpret_cast<void *>(-1)) {
        ::shmctl(segment, IPC_RMID, nullptr);
        errno = error;
        return false;
    }
    reached(MakingStep::SegmentAttached, segment);
    // Takes back the segment while keeping the errno of the step that failed, so the caller sees
    // the real cause.
    const auto undo = [&] {
        error = errno;
        ::shmdt(view);
        ::shmctl(segment, IPC_RMID, nullptr);
        errno = error;
        return false;
    };
    // Maker and change time are taken as the kernel has them, since standing() later compares them
    // with the kernel's values.
    struct shmid_ds state {};
    if (::shmctl(segment, IPC_STAT, &state) != 0)
        return undo();
    const int semaphore = make(false);
    if (semaphore == -1)
        return undo();
    reached(MakingStep::SemaphoreMade, semaphore);
    SemaphoreArgument argument {};
    // 1 means the lock is free.
    argument.val = 1;
    struct semid_ds lockState {};
    // Setting the value also changes the semaphore's change time, so the state must be read after
    // SETVAL. Read before it, the recorded time could differ and hasSemaphore() would reject the
    // semaphore.
    if (::semctl(semaphore, 0, SETVAL, argument) != 0 || !semaphoreState(semaphore, &lockState)) {
        error = errno;
        ::semctl(semaphore, 0, IPC_RMID);
        errno = error;
        return undo();
    }
    reached(MakingStep::SemaphoreSet, semaphore);
    // The record is filled only after every step has succeeded; the segment stays attached and
    // passes to the caller.
    record->segment = segment;
    record->maker = state.shm_cpid;
    record->made = static_cast<long long>(state.shm_ctime);
    record->semaphore = semaphore;
    record->semaphoreMade = static_cast<long long>(lockState.sem_ctime);
    *memory = view;
    return true;
}

// The segment a dead maker made under key, unless a key file names it.
void removeSegmentMadeBy(int key, pid_t maker, int named)
{
    // Without IPC_CREAT this only looks up an existing segment. Key alone proves little, so the
    // owner, the maker and the absence of attached processes are checked before it is removed.
    const int id = ::shmget(key, 0, 0);
    struct shmid_ds state {};
    if (id < 0 || id == named || ::shmctl(id, IPC_STAT, &state) != 0)
        return;
    if (isUsersAlone(state.shm_perm) && state.shm_cpid == maker && state.shm_nattch == 0
        && !(state.shm_perm.mode & SHM_DEST))
        ::shmctl(id, IPC_RMID, nullptr);
}

// The semaphore a dead maker made under key, unless a key file names it:
// one that only its maker has set, if anyone.
void removeSemaphoreMadeBy(int key, pid_t maker, int named)
{
    const int id = ::semget(key, 0, 0);
    struct semid_ds state {};
    if (id < 0 || id == named || !semaphoreState(id, &state) || !isUsersAlone(state.sem_perm) || state.sem_nsems != 1)
        return;
    // GETPID gives the last process that operated on the semaphore, 0 if none did. Any other
    // process than the maker means someone else has come to use it, so it is kept.
    const int lastUser = ::semctl(id, 0, GETPID);
    if (lastUser == 0 || lastUser == maker)
        ::semctl(id, 0, IPC_RMID);
}
} // namespace

std::string format(const Record &record)
{
    char line[128];
    // The five numbers with their separators take at most 87 characters, so the line is never cut.
    std::snprintf(line, sizeof line, "%d %lld %lld %d %lld\n", record.segment, static_cast<long long>(record.maker),
                  record.made, record.semaphore, record.semaphoreMade);
    return line;
}

// The sixth conversion demands the newline right after the last number. Without it a line cut
// short, its last number 17000 reduced to 170, would still pass. *record is changed only on
// success.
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

// The id alone could belong to a later segment, so maker and change time must agree too; the
// semaphore plays no part.
bool sameSegment(const Record &a, const Record &b)
{
    return a.segment == b.segment && a.maker == b.maker && a.made == b.made;
}

// Fills *state for the caller when one is given, but its contents mean something only if the
// result is not Stale.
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
    // Both are needed: a living maker may have no one attached yet, and others may still use the
    // segment after its maker has ended.
    if (looked->shm_nattch == 0 && makerHasEnded(looked->shm_cpid))
        return Standing::Abandoned;
    return Standing::Usable;
}

bool hasSemaphore(const Record &record)
{
    struct semid_ds state {};
    // Locking and unlocking do not touch sem_ctime, only setting values or permissions does, so
    // the time holds through ordinary use.
    return semaphoreState(record.semaphore, &state) && static_cast<long long>(state.sem_ctime) == record.semaphoreMade
        && isUsersAlone(state.sem_perm);
}

void removeSemaphore(const Record &record)
{
    // Checked right before removing, since the id may have passed to another semaphore.
    if (hasSemaphore(record))
        ::semctl(record.semaphore, 0, IPC_RMID);
}

// Removes a segment still in use as well, so the caller must have decided that it may go.
// Processes attached to it keep their memory until they detach, but the semaphore vanishes at
// once.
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

// Closing the descriptor is also what gives up the lock.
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
        // The nanosecond part may be negative and still comes out right: from 10.9 s to 11.1 s is
        // 1000 - 800 = 200 ms.
        return (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000LL;
    };
    for (;;) {
        // O_NONBLOCK keeps a pipe lying at the path from blocking the open, and O_NOFOLLOW turns a
        // link into ELOOP.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return errno == ENOENT ? Missing : (errno == ELOOP ? NotPrivate : Failed);
        struct stat opened {};
        // Asked of the open descriptor, not the path, so the answer holds for the very file that
        // gets locked.
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()
            || (opened.st_mode & 077) != 0) {
            ::close(fd);
            return NotPrivate;
        }
        // flock() has no timeout, so it is tried without blocking and repeated until waitMs is
        // over.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Replaced or removed by the lock's last holder: the path names another now.
            struct stat current {};
            // A mismatch or a missing path leads to another round, where a removed file then comes
            // out as Missing. Without this check two processes could each hold a lock on a
            // different file.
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
        // Tested after the try, so waitMs 0 still makes one.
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
    // Reads from offset 0 whatever was read before, so the call can be repeated.
    const ssize_t got = ::pread(m_fd, text, sizeof text - 1, 0);
    if (got <= 0)
        return false;
    text[got] = '\0';
    return parse(text, record);
}

// The lock is kept after the name is gone. Another process waiting on the old file finds out
// through the path check in open().
void LockedFile::removeFile()
{
    if (m_fd >= 0)
        ::unlink(m_path.c_str());
}

bool publish(const std::string &path, const Record &record)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        errno = EINVAL;
        return false;
    }
    // Written in the same folder because a hard link cannot cross file systems.
    const std::string aside = path.substr(0, slash + 1) + nameOfThisProcess(kAsidePrefix);
    const int fd = ::open(aside.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string line = format(record);
    const bool written = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
    int error = errno;
    ::close(fd);
    bool linked = false;
    if (written) {
        reached(MakingStep::AsideWritten);
        // link() fails with EEXIST where a rename would replace the file, so of two publishers
        // only one wins. The name also appears with the whole line already in it.
        linked = ::link(aside.c_str(), path.c_str()) == 0;
        // Kept for the caller, as the hook and the calls after it may change errno.
        error = errno;
        if (linked)
            reached(MakingStep::Published);
    }
    ::unlink(aside.c_str());
    if (linked)
        reached(MakingStep::AsideRemoved);
    errno = error;
    return linked;
}

// IPC_PRIVATE leaves no key to look the objects up by, so nothing leads back to them if the
// process dies before publishing. Making::makeObjects() is the way that does.
bool makeObjects(std::size_t size, bool readOnly, Record *record, void **memory)
{
    return makeObjectsWith(size, readOnly, record, memory, [size](bool segment) {
        return segment ? ::shmget(IPC_PRIVATE, size, 0600 | IPC_CREAT) : ::semget(IPC_PRIVATE, 1, 0600 | IPC_CREAT);
    });
}

// Removes the intent file whether or not the key file was published, so the Making has to live
// until publish() is done.
Making::~Making()
{
    end();
}

bool Making::begin(const std::string &keyFilePath)
{
    // Drops the intent file of an earlier begin() on the same object.
    end();
    const std::string::size_type slash = keyFilePath.rfind('/');
    if (slash == std::string::npos || slash + 1 == keyFilePath.size()) {
        errno = EINVAL;
        return false;
    }
    m_keyFileName = keyFilePath.substr(slash + 1);
    m_path = keyFilePath.substr(0, slash + 1) + nameOfThisProcess(kIntentPrefix);
    // Recorded with the process id, so that makingEnded() can tell this process from a later one
    // with the same id.
    m_started = processStart(::getpid());
    m_segmentKey = randomKey();
    m_semaphoreKey = randomKey();
    m_fd = ::open(m_path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_path.clear();
        return false;
    }
    // The keys must be on record before any object is made under them; otherwise a crash in
    // between would leave objects nobody can trace.
    if (!recordKeys()) {
        const int error = errno;
        end();
        errno = error;
        return false;
    }
    reached(MakingStep::Recorded);
    return true;
}

bool Making::recordKeys()
{
    // Of one length whatever the keys: a new pair overwrites the old whole.
    char line[512];
    const int length = std::snprintf(line, sizeof line, "%d %lld %08x %08x %s\n", int(::getpid()), m_started,
                                     unsigned(m_segmentKey), unsigned(m_semaphoreKey), m_keyFileName.c_str());
    // A cut line would lack its newline and part of the name, so it is refused rather than
    // written.
    if (length <= 0 || size_t(length) >= sizeof line) {
        errno = ENAMETOOLONG;
        return false;
    }
    return ::pwrite(m_fd, line, size_t(length), 0) == length;
}

bool Making::makeObjects(std::size_t size, bool readOnly, Record *record, void **memory)
{
    if (m_fd < 0) {
        errno = EINVAL;
        return false;
    }
    return makeObjectsWith(size, readOnly, record, memory, [this, size](bool segment) {
        // A reference, so that a new key lands in the member that recordKeys() writes out.
        int &key = segment ? m_segmentKey : m_semaphoreKey;
        for (int attempt = 0; attempt < kKeyAttempts; ++attempt) {
            // IPC_EXCL refuses an object that already exists, so the process never adopts one made
            // by someone else.
            const int id = segment ? ::shmget(key, size, 0600 | IPC_CREAT | IPC_EXCL)
                                   : ::semget(key, 1, 0600 | IPC_CREAT | IPC_EXCL);
            if (id != -1 || errno != EEXIST)
                return id;
            // Another object has the key, perhaps one another user made to
            // stand in the way: a new one is recorded before it is tried.
            key = randomKey();
            if (!recordKeys())
                return -1;
        }
        errno = EEXIST;
        return -1;
    });
}

// Only the intent file goes; objects already made stay for whoever holds their record.
void Making::end()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_path.c_str());
    }
    m_fd = -1;
    m_path.clear();
}

std::vector<std::string> removeUnfinished(const std::string &folder, const std::string &keyFileNamePrefix)
{
    std::vector<std::string> removed;
    // Names are gathered first, so files are not removed from the folder while it is being read.
    std::vector<std::string> names;
    if (DIR *dir = ::opendir(folder.c_str())) {
        while (const struct dirent *entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (startsWith(name, kIntentPrefix) || startsWith(name, kAsidePrefix))
                names.push_back(name);
        }
        ::closedir(dir);
    }
    for (const std::string &name : names) {
        const bool intent = startsWith(name, kIntentPrefix);
        // sizeof counts the closing zero of the prefix, hence the - 1. In qipc_intent_812_0 atol()
        // starts at 812 and stops at the underscore.
        const pid_t named = pid_t(std::atol(name.c_str() + (intent ? sizeof kIntentPrefix : sizeof kAsidePrefix) - 1));
        const std::string path = folder + "/" + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        char text[512] = {};
        ssize_t got = -1;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            got = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        if (got < 0)
            continue;
        int pid = 0;
        long long started = 0;
        unsigned segmentKey = 0;
        unsigned semaphoreKey = 0;
        char keyFileName[256] = {};
        char end = 0;
        // All six conversions, the newline and the same process id as in the file's name are
        // needed before the keys are believed.
        const bool whole = intent
            && std::sscanf(text, "%d %lld %8x %8x %255s%c", &pid, &started, &segmentKey, &semaphoreKey, keyFileName,
                           &end)
                == 6
            && end == '\n' && pid == named;
        // A record written in part (nothing is made before it is whole), or
        // a key file written aside: what it names, if anything, the records
        // and key files name too.
        if (!whole) {
            // There is no start time to compare here, so the file stays as long as any process has
            // that id.
            if (makerHasEnded(named) && ::unlink(path.c_str()) == 0)
                removed.push_back(path);
            continue;
        }
        if (!startsWith(keyFileName, keyFileNamePrefix) || !makingEnded(pid, started))
            continue;
        // The objects the key file names are left to its own rules.
        LockedFile keyFile;
        // Does not wait: when someone holds the key file, the intent file is left for a later
        // call.
        const LockedFile::Status status = keyFile.open(folder + "/" + keyFileName, 0);
        if (status == LockedFile::Busy)
            continue;
        Record published;
        // A key file that is missing or unreadable names no objects to spare.
        if (status != LockedFile::Locked || !keyFile.read(&published))
            published = Record();
        // The objects go before the intent file. If this process ends in between, the file is
        // still there and the next call finishes the work.
        removeSegmentMadeBy(int(segmentKey), pid, published.segment);
        removeSemaphoreMadeBy(int(semaphoreKey), pid, published.semaphore);
        if (::unlink(path.c_str()) == 0)
            removed.push_back(path);
    }
    return removed;
}

// A null hook turns the reports off.
void setMakingStepHook(void (*hook)(MakingStep step, int id))
{
    makingStepHook.store(hook);
}

} // namespace SegmentRecord
