/*
 * Holds the process-wide test hooks that ServicePointer calls when a service is leased or a
 * replacement has to wait.
 */
#include "startup/ServicePointer.h"

#include <atomic>
#include <mutex>

namespace {
struct ServicePointerHookSet
{
    std::mutex mutex;
    std::atomic<bool> installed{false};
    ServicePointerHooks::Hook leased;
    ServicePointerHooks::Hook waiting;
};

ServicePointerHookSet &servicePointerHookSet()
{
    static ServicePointerHookSet hooks;
    return hooks;
}

void callServicePointerHook(ServicePointerHooks::Hook ServicePointerHookSet::*which, const void *service)
{
    ServicePointerHookSet &hooks = servicePointerHookSet();
    // A window without tests pays one atomic read.
    if (!hooks.installed.load())
        return;
    // Copied under the lock but called after it is released, so a hook that blocks does not hold
    // up other threads' hooks or set.
    ServicePointerHooks::Hook hook;
    {
        std::lock_guard<std::mutex> lock(hooks.mutex);
        hook = hooks.*which;
    }
    if (hook)
        hook(service);
}
} // namespace

void ServicePointerHooks::set(Hook leased, Hook waiting)
{
    ServicePointerHookSet &hooks = servicePointerHookSet();
    std::lock_guard<std::mutex> lock(hooks.mutex);
    // Worked out before the moves below, which leave the parameters unspecified. A thread that
    // already sees true waits on the mutex until both hooks are stored.
    hooks.installed = leased || waiting;
    hooks.leased = std::move(leased);
    hooks.waiting = std::move(waiting);
}

void ServicePointerHooks::leased(const void *service)
{
    callServicePointerHook(&ServicePointerHookSet::leased, service);
}

void ServicePointerHooks::waiting(const void *service)
{
    callServicePointerHook(&ServicePointerHookSet::waiting, service);
}
