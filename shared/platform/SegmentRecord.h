#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

struct shmid_ds;

// The key file of a segment of the user's, in plain C++ (the camera frame
// library links no Qt): a file of the user's alone in the private runtime
// folder whose one line names the segment and its lock by their System V
// ids. Both carry fresh random keys that nobody had (Making), so no key the
// programs could be expected to look under leads to them and nobody else can
// make an object first where the programs look; the file, which only the
// user can read, is what joins them.
//
// A file is published whole (written aside and linked in), and is replaced
// or removed only under its lock, by a process that found it still naming
// what it expected.
//
// A maker records what it is about to make before it makes it (Making), so
// that a maker killed at any moment, before its key file names its objects,
// leaves nothing the next start cannot find and remove (removeUnfinished).
namespace SegmentRecord {

struct Record
{
    int segment = -1;
    // shm_cpid and shm_ctime: ids are handed out again, these tell the
    // segment made for this file from a later one under the same id.
    pid_t maker = 0;
    long long made = 0;
    int semaphore = -1;
    // sem_ctime once its value was set.
    long long semaphoreMade = 0;
};

std::string format(const Record &record);
// Both name the same segment.
bool sameSegment(const Record &a, const Record &b);
bool parse(const std::string &text, Record *record);

// What a record's segment is now.
enum class Standing {
    // The recorded segment, the user's alone.
    Usable,
    // The recorded segment, the user's, that nobody holds and whose maker has ended.
    Abandoned,
    // Gone, being removed, another under a recycled id, or not the user's alone.
    Stale,
};
Standing standing(const Record &record, struct shmid_ds *state = nullptr);
// The recorded semaphore, still the user's alone.
bool hasSemaphore(const Record &record);
// Removes the recorded segment and semaphore, each only while it is the recorded one.
void removeObjects(const Record &record);
void removeSemaphore(const Record &record);

// A key file, opened without following a link and locked (flock) while it
// is still the file at its path. The lock goes with the object.
class LockedFile
{
public:
    enum Status { Locked, Missing, NotPrivate, Busy, Failed };

    LockedFile() = default;
    ~LockedFile();
    LockedFile(const LockedFile &) = delete;
    LockedFile &operator=(const LockedFile &) = delete;

    // Waits at most waitMs for another process's lock. errno tells why on Failed.
    Status open(const std::string &path, int waitMs);
    // False when the file holds no record.
    bool read(Record *record) const;
    // Unlinks the file: it is still the one at the path while locked here.
    void removeFile();
    void close();

private:
    int m_fd = -1;
    std::string m_path;
};

// Makes a new key file at path holding the record; false with errno EEXIST
// when there is one.
bool publish(const std::string &path, const Record &record);

// Makes a segment of size bytes and its lock (value 1), both mode 0600 and
// attached (the segment at *memory) before anyone can learn of them; false
// with errno set, nothing left behind. Under IPC_PRIVATE: a maker killed on
// the way leaves what nothing can find (Making does not).
bool makeObjects(std::size_t size, bool readOnly, Record *record, void **memory);

// The making of one key file's objects. Before either object exists, a file
// beside the key file ("qipc_intent_<pid>_<n>", the user's alone) names the
// maker (process id and start time), the key file, and the System V keys the
// objects will carry: fresh random ones, taken only when nobody has them
// (IPC_EXCL), so another user cannot stand in the way and nothing of another
// is ever taken for the maker's. The file goes when the making ends, made
// and published or undone.
class Making
{
public:
    Making() = default;
    ~Making();
    Making(const Making &) = delete;
    Making &operator=(const Making &) = delete;

    // Records the making of the objects keyFilePath will name; false with
    // errno set when the record cannot be written.
    bool begin(const std::string &keyFilePath);
    // makeObjects(), under the keys recorded first.
    bool makeObjects(std::size_t size, bool readOnly, Record *record, void **memory);
    // Removes the record: the objects are published, or gone.
    void end();

private:
    bool recordKeys();

    int m_fd = -1;
    std::string m_path;
    std::string m_keyFileName;
    long long m_started = 0;
    int m_segmentKey = 0;
    int m_semaphoreKey = 0;
};

// What makers that ended while making left in folder, for key files whose
// names begin with keyFileNamePrefix: the objects their records name that
// are the user's alone, unattached and named by no key file, and the
// records and half-written key files themselves. The paths of the records
// removed.
std::vector<std::string> removeUnfinished(const std::string &folder, const std::string &keyFileNamePrefix);

// The steps of a making, in order, for tests that end a maker at one of them.
enum class MakingStep {
    Recorded = 1,
    SegmentMade,
    SegmentAttached,
    SemaphoreMade,
    SemaphoreSet,
    AsideWritten,
    Published,
    AsideRemoved,
};
// Called after each step with the object's id where it has one (else -1);
// none by default.
void setMakingStepHook(void (*hook)(MakingStep step, int id));

} // namespace SegmentRecord
