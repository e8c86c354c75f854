#pragma once

#include <functional>

class ClipboardService;
class MessageService;
class PingService;
class VInputService;

// Makes the channel services that start-up and reconnection put into the
// process-wide pointers. Tests install makers of services whose channel status
// they set themselves.
struct ServiceFactory
{
    std::function<PingService *()> ping;
    std::function<VInputService *()> input;
    std::function<ClipboardService *()> clipboard;
    std::function<MessageService *()> message;
};

// The makers in use; each one not installed makes the real service.
const ServiceFactory &serviceFactory();
// GUI thread. Empty makers stand for the real services.
void setServiceFactory(const ServiceFactory &factory);

PingService *makePingService();
VInputService *makeInputService();
ClipboardService *makeClipboardService();
MessageService *makeMessageService();

// The three services that wait for the ping channel's acceptance: made,
// stored in their pointers and started, clipboard first; any they replace
// is stopped.
void startPingDependentServices();
