#include "platform/SystemPlatform.h"

#include "platform/LinuxSystemPlatform.h"

#include <atomic>

namespace {
std::atomic<SystemPlatform *> installed{nullptr};
} // namespace

SystemPlatform::~SystemPlatform() = default;

SystemPlatform *SystemPlatform::instance()
{
    if (SystemPlatform *p = installed.load())
        return p;
    static LinuxSystemPlatform system;
    return &system;
}

void SystemPlatform::setInstance(SystemPlatform *platform)
{
    installed.store(platform);
}
