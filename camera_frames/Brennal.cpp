#include "BrennalProject.h"
#include "SegmentName.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>

namespace {

const char kProjectWord[] = "RaVadur";
constexpr std::size_t kHeaderBytes = 12;

struct Mapping
{
    int id = -1;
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

// A segment this user made and owns, that nobody else may enter: any other
// under the key (System V keys can be guessed) could be read or written by
// its maker. The creator keeps the owner's access whoever the owner is now.
bool isUsersAlone(const struct shmid_ds &state)
{
    return state.shm_perm.uid == geteuid() && state.shm_perm.cuid == geteuid() && (state.shm_perm.mode & 077) == 0
        && !(state.shm_perm.mode & SHM_DEST);
}

// Detaches, and removes the segment and its key file when nobody else holds
// it: with System V nothing else would, and each use would leave one behind.
void releaseLocked(Mapping &mapping)
{
    if (mapping.view) {
        shmdt(mapping.view);
        struct shmid_ds state {};
        if (shmctl(mapping.id, IPC_STAT, &state) == 0 && state.shm_nattch == 0) {
            shmctl(mapping.id, IPC_RMID, nullptr);
            unlink(mapping.keyPath.c_str());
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
    const key_t key = path.empty() ? key_t(-1) : ftok(path.c_str(), 'Q');
    const int id = key == -1 ? -1 : shmget(key, 0, 0);
    struct shmid_ds state {};
    if (id == -1 || shmctl(id, IPC_STAT, &state) != 0 || !isUsersAlone(state)) {
        releaseLocked(mapping);
        return BrennalCannotOpen;
    }
    // The same segment again (every viewfinder maps it anew): kept, so that
    // letting go of it first cannot remove it.
    if (mapping.view && mapping.id == id && mapping.keyPath == path)
        return BrennalOk;
    void *view = shmat(id, nullptr, 0);
    if (view == reinterpret_cast<void *>(-1)) {
        releaseLocked(mapping);
        return BrennalCannotMap;
    }
    // Removed by its last user between the look and the mapping: nobody writes it any more.
    if (shmctl(id, IPC_STAT, &state) != 0 || !isUsersAlone(state)) {
        shmdt(view);
        releaseLocked(mapping);
        return BrennalCannotOpen;
    }
    releaseLocked(mapping);
    mapping.id = id;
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
