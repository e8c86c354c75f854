#include "platform/ThreadLatency.h"

#include <cstdint>
#include <sys/syscall.h>
#include <unistd.h>

namespace ThreadLatency {

namespace {
// The system's sched_attr; its header clashes with the C library's.
struct SchedAttr
{
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime;
    uint64_t deadline;
    uint64_t period;
    uint32_t utilMin;
    uint32_t utilMax;
};

// The least slice the fair scheduler grants, in nanoseconds.
constexpr uint64_t kShortestSliceNs = 100000;

bool readAttr(SchedAttr *attr)
{
#ifdef SYS_sched_getattr
    return ::syscall(SYS_sched_getattr, 0, attr, unsigned(sizeof *attr), 0u) == 0;
#else
    Q_UNUSED(attr)
    return false;
#endif
}
} // namespace

qint64 sliceNanoseconds()
{
    SchedAttr attr {};
    return readAttr(&attr) ? qint64(attr.runtime) : 0;
}

bool preferShortSlices()
{
#ifdef SYS_sched_setattr
    SchedAttr attr {};
    if (!readAttr(&attr))
        return false;
    // Only the normal policy has a slice to shorten; a real-time one is left alone.
    if (attr.policy != 0)
        return false;
    attr.size = sizeof attr;
    attr.flags = 0;
    attr.runtime = kShortestSliceNs;
    // Keeps the nice value read above.
    return ::syscall(SYS_sched_setattr, 0, &attr, 0u) == 0;
#else
    return false;
#endif
}

} // namespace ThreadLatency
