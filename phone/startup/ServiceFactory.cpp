/*
 * Builds the channel services, either through installed makers or directly, and swaps them into
 * the process-wide pointers. The make functions read one shared factory, so a maker installed
 * later affects only services made after it.
 */
#include "startup/ServiceFactory.h"

#include "channels/ClipboardService.h"
#include "channels/MessageService.h"
#include "channels/PingService.h"
#include "channels/VInputService.h"
#include "startup/PhoneGlobals.h"

namespace {
// A function-local static is built on first use, whatever the initialisation order of other
// globals.
ServiceFactory &installed()
{
    static ServiceFactory factory;
    return factory;
}

// A service still in the pointer (a channel's own reconnection made it while
// the ping channel was being accepted) is stopped, not left running unheld.
template<typename Service>
void replaceAndStart(ServicePointer<Service> &pointer, Service *fresh)
{
    // The exchange returns once no lease of the old service is left, so stopService never runs
    // under a leasing caller.
    if (Service *replaced = pointer.exchange(fresh))
        replaced->stopService();
    fresh->startService();
}

template<typename Service>
Service *make(const std::function<Service *()> &maker)
{
    // An empty std::function tests false, which selects the plain constructor.
    return maker ? maker() : new Service;
}
} // namespace

const ServiceFactory &serviceFactory()
{
    return installed();
}

void setServiceFactory(const ServiceFactory &factory)
{
    installed() = factory;
}

PingService *makePingService()
{
    return make(installed().ping);
}

VInputService *makeInputService()
{
    return make(installed().input);
}

ClipboardService *makeClipboardService()
{
    return make(installed().clipboard);
}

MessageService *makeMessageService()
{
    return make(installed().message);
}

void startPingDependentServices()
{
    replaceAndStart(gClipboardService, makeClipboardService());
    replaceAndStart(gVInputService, makeInputService());
    replaceAndStart(gMessageService, makeMessageService());
}
