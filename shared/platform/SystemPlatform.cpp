/*
 * Chooses which system facts object callers get: the installed replacement, otherwise one shared
 * Linux implementation.
 */
#include "platform/SystemPlatform.h"

#include "platform/LinuxSystemPlatform.h"

#include <atomic>

namespace {
std::atomic<SystemPlatform *> installedSystemPlatform{nullptr};
} // namespace

SystemPlatform::~SystemPlatform() = default;

SystemPlatform *SystemPlatform::instance()
{
    if (SystemPlatform *p = installedSystemPlatform.load())
        return p;
    // Constructed only on the first call that finds no replacement installed.
    static LinuxSystemPlatform system;
    return &system;
}

void SystemPlatform::setInstance(SystemPlatform *platform)
{
    installedSystemPlatform.store(platform);
}
