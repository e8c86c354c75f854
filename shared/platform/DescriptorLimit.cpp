#include "platform/DescriptorLimit.h"

#include <cerrno>
#include <limits>

#include <dirent.h>
#include <sys/resource.h>

namespace {
// Descriptors open now, -1 when unknown; *full tells that the listing itself
// found none left.
qint64 countOpen(bool *full)
{
    DIR *folder = ::opendir("/proc/self/fd");
    if (!folder) {
        *full = errno == EMFILE || errno == ENFILE;
        return -1;
    }
    qint64 open = 0;
    while (const dirent *entry = ::readdir(folder)) {
        if (entry->d_name[0] != '.')
            ++open;
    }
    ::closedir(folder);
    // The listing's own descriptor is counted but free again.
    return open - 1;
}
} // namespace

namespace DescriptorLimit {

qint64 softLimit()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    if (limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<qint64>::max();
    return qint64(limit.rlim_cur);
}

qint64 raiseToHard()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    return softLimit();
}

qint64 openCount()
{
    bool full = false;
    return countOpen(&full);
}

qint64 freeCount()
{
    const qint64 limit = softLimit();
    if (limit < 0 || limit == std::numeric_limits<qint64>::max())
        return limit;
    bool full = false;
    const qint64 open = countOpen(&full);
    if (open < 0)
        return full ? 0 : -1;
    return limit - open;
}

} // namespace DescriptorLimit
