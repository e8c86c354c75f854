/*
 * Reads and raises the process's limit on open descriptors and counts those in use through
 * /proc/self/fd. raiseToHard() records the soft limit it first found; givenLimit() reports that
 * value and restoreGivenInChild() puts it back in a forked child before the program runs. Among
 * the returned numbers, -1 means unknown and the largest qint64 means no limit.
 */
#include "platform/DescriptorLimit.h"

#include <atomic>
#include <cerrno>
#include <limits>

#include <dirent.h>
#include <sys/resource.h>

namespace {
// What raiseToHard found first; read in forked children, so plain atomics.
std::atomic<bool> g_limitRaised { false };
std::atomic<rlim_t> g_givenSoftLimit { 0 };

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
        // Skips "." and "..". With descriptors 0, 1 and 2 open the loop counts four, the listing's
        // own included, and 3 is returned.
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
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        // Only the first call records the limit; a later one would find the raised value and lose
        // the original. The flag is set after the value, so whoever sees the flag also sees the
        // value.
        if (!g_limitRaised) {
            g_givenSoftLimit = limit.rlim_cur;
            g_limitRaised = true;
        }
        if (limit.rlim_cur != limit.rlim_max) {
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    }
    return softLimit();
}

qint64 givenLimit()
{
    if (!g_limitRaised)
        return softLimit();
    const rlim_t given = g_givenSoftLimit;
    return given == RLIM_INFINITY ? std::numeric_limits<qint64>::max() : qint64(given);
}

void restoreGivenInChild()
{
    if (!g_limitRaised)
        return;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    const rlim_t given = g_givenSoftLimit;
    // A soft limit above the hard one would be refused, which can come up when the hard limit was
    // lowered after the raise.
    if (limit.rlim_cur == given || given > limit.rlim_max)
        return;
    limit.rlim_cur = given;
    ::setrlimit(RLIMIT_NOFILE, &limit);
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
    // A listing that failed for want of a descriptor is itself the answer: none is free. Otherwise
    // a limit of 1024 with 20 open leaves 1004.
    if (open < 0)
        return full ? 0 : -1;
    return limit - open;
}

} // namespace DescriptorLimit
