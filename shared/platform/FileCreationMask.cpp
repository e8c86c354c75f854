#include "platform/FileCreationMask.h"

#include <atomic>

#include <sys/stat.h>

namespace {
std::atomic<bool> g_narrowed{false};
std::atomic<mode_t> g_given{0};

mode_t currentMask()
{
    // The only way to read the mask sets it; it is put back at once.
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mask;
}
} // namespace

namespace FileCreationMask {

void makePrivate()
{
    const mode_t mask = currentMask();
    if (!g_narrowed) {
        g_given = mask;
        g_narrowed = true;
    }
    ::umask(mask | 077);
}

unsigned given()
{
    return g_narrowed ? unsigned(g_given) : unsigned(currentMask());
}

void restoreGivenInChild()
{
    if (g_narrowed)
        ::umask(g_given);
}

} // namespace FileCreationMask
