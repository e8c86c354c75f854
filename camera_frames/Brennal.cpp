#include "BrennalProject.h"
#include "SegmentName.h"
#include "SegmentRecord.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>

namespace {

using brennal::kProjectWord;
constexpr std::size_t kHeaderBytes = 12;
// As long as PrivateSharedMemory waits for another process's hold of a key file.
constexpr int kKeyFileWaitMs = 5000;

struct Mapping
{
    SegmentRecord::Record record;
    void *view = nullptr;
    std::size_t size = 0;
    std::string keyPath;
};

enum Kind { Real, Fake, KindCount };

// The callers read from a start thread and the GUI thread; the lock keeps a
// release from pulling a view out from under a header read.
std::mutex g_lock;
Kind g_kind = Real;
Mapping g_mappings[KindCount];

// The user's id ends every key, as the camera monitor's keys do
// (shared/platform/SharedMemoryKeys.h).
std::string keyOf(Kind kind, const char *name)
{
    const std::string user = "_" + std::to_string(geteuid());
    if (kind == Real)
        return std::string("__CameraSharedMemory") + kProjectWord + "__" + user;
    return std::string("__FakeCameraSharedMemory") + kProjectWord + "__" + (name ? name : "") + user;
}

// Detaches, and removes the segment, its lock and its key file when nobody
// else holds it: with System V nothing else would, and each use would leave
// one behind. A key file that names a newer segment by now is that one's.
void releaseLocked(Mapping &mapping)
{
    if (mapping.view) {
        SegmentRecord::LockedFile file;
        const bool locked = file.open(mapping.keyPath, kKeyFileWaitMs) == SegmentRecord::LockedFile::Locked;
        shmdt(mapping.view);
        struct shmid_ds state {};
        const SegmentRecord::Standing standing = SegmentRecord::standing(mapping.record, &state);
        if (standing != SegmentRecord::Standing::Stale && state.shm_nattch == 0) {
            SegmentRecord::removeObjects(mapping.record);
            SegmentRecord::Record named;
            if (locked && file.read(&named) && SegmentRecord::sameSegment(named, mapping.record))
                file.removeFile();
        }
    }
    mapping = Mapping();
}

__attribute__((destructor)) void releaseAtUnload()
{
    std::lock_guard<std::mutex> lock(g_lock);
    for (Mapping &mapping : g_mappings)
        releaseLocked(mapping);
}

} // namespace

extern "C" {

BRENNAL_EXPORT const char *projectName = kProjectWord;
BRENNAL_EXPORT const char *projectNameString = kProjectWord;

BRENNAL_EXPORT int32_t RodeRecordInitCamera(const char *name, int32_t fake)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_kind = fake != 0 ? Fake : Real;
    Mapping &mapping = g_mappings[g_kind];

    const std::string path = brennal::nativeKeyPath(keyOf(g_kind, name));
    // Read under the key file's lock, so that its last user cannot remove
    // the segment between the look and the mapping.
    SegmentRecord::LockedFile file;
    SegmentRecord::Record record;
    struct shmid_ds state {};
    if (path.empty() || file.open(path, kKeyFileWaitMs) != SegmentRecord::LockedFile::Locked || !file.read(&record)
        || SegmentRecord::standing(record, &state) == SegmentRecord::Standing::Stale) {
        file.close();
        releaseLocked(mapping);
        return BrennalCannotOpen;
    }
    // The same segment again (every viewfinder maps it anew): kept, so that
    // letting go of it first cannot remove it.
    if (mapping.view && SegmentRecord::sameSegment(mapping.record, record) && mapping.keyPath == path)
        return BrennalOk;
    void *view = shmat(record.segment, nullptr, 0);
    file.close();
    if (view == reinterpret_cast<void *>(-1)) {
        releaseLocked(mapping);
        return BrennalCannotMap;
    }
    releaseLocked(mapping);
    mapping.record = record;
    mapping.view = view;
    mapping.size = state.shm_segsz;
    mapping.keyPath = path;
    return BrennalOk;
}

BRENNAL_EXPORT int32_t RodeGetCameraResolution(int32_t *width, int32_t *height)
{
    std::lock_guard<std::mutex> lock(g_lock);
    const Mapping &mapping = g_mappings[g_kind];
    if (!mapping.view)
        return BrennalNothingMapped;
    int32_t header[2] = {0, 0};
    if (mapping.size >= sizeof header)
        std::memcpy(header, mapping.view, sizeof header);
    if (header[0] > 0 && header[1] > 0) {
        const unsigned long long claimed =
            kHeaderBytes + static_cast<unsigned long long>(header[0]) * static_cast<unsigned long long>(header[1]) * 4;
        if (claimed > mapping.size)
            header[0] = header[1] = 0;
    }
    if (width)
        *width = header[0];
    if (height)
        *height = header[1];
    return BrennalOk;
}

BRENNAL_EXPORT int32_t RodeGetCameraDataPointer(intptr_t *address)
{
    std::lock_guard<std::mutex> lock(g_lock);
    const Mapping &mapping = g_mappings[g_kind];
    if (!mapping.view)
        return BrennalNothingMapped;
    if (address)
        *address = reinterpret_cast<intptr_t>(static_cast<char *>(mapping.view) + kHeaderBytes);
    return BrennalOk;
}

BRENNAL_EXPORT void RodeRecordReleaseCamera(void)
{
    std::lock_guard<std::mutex> lock(g_lock);
    releaseLocked(g_mappings[g_kind]);
}

} // extern "C"
