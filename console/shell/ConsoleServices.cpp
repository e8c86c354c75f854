/*
 * Forwards the shell's start, stop and query calls to the singletons that do the work, so that the
 * shell depends on one replaceable object. That object sits in a function-local static, made on
 * first use and swapped by setInstance. Most methods create their singleton when it is missing;
 * stopWindowLinks alone looks for existing ones first, as it also runs when start-up ends early.
 */
#include "shell/ConsoleServices.h"

#include "adb/AdbManager.h"
#include "commands/ConsoleCommandPeers.h"
#include "commands/PhoneCommandHandlers.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_channels/SyncMultiServiceManager.h"
#include "phone_model/UserManager.h"
#include "shell/CommandLineHandlers.h"
#include "web_api/ModifyGuestService.h"
#include "account/PingManager.h"
#include "windowlink/ClientManager.h"
#include "windowlink/SynchronizerManager.h"

#include <memory>

namespace {
std::unique_ptr<ConsoleServices> &currentConsoleServices()
{
    static std::unique_ptr<ConsoleServices> services;
    return services;
}
} // namespace

ConsoleServices::~ConsoleServices() = default;

ConsoleServices *ConsoleServices::instance()
{
    // Also taken after setInstance(nullptr), so callers get an object even then. Nothing here
    // locks.
    if (!currentConsoleServices())
        currentConsoleServices() = std::make_unique<ConsoleServices>();
    return currentConsoleServices().get();
}

void ConsoleServices::setInstance(ConsoleServices *services)
{
    // The previous object is deleted here, so a pointer kept from an earlier instance() call
    // dangles.
    currentConsoleServices().reset(services);
}

QString ConsoleServices::userName() const
{
    return UserManager::getInstance()->username;
}

QString ConsoleServices::userToken() const
{
    return UserManager::getInstance()->usertoken;
}

void ConsoleServices::createCommandPool(const CommandPoolConfig &config)
{
    SocketServiceManager *pool = SocketServiceManager::createPool(QString::fromLatin1(config.name), 0, 64);
    // A false flag leaves the pool's own value in place: "syncPrev" carries a delay of 0 that is
    // not applied, while its queue limit of 16 is.
    if (config.setsSendDelay)
        pool->setSendDelay(config.sendDelay);
    if (config.setsQueueLimit)
        pool->setQueueLimit(config.queueLimit);
}
void ConsoleServices::stopCommandPool(const char *name)
{
    SocketServiceManager::stopPool(QString::fromLatin1(name));
}
void ConsoleServices::createAdbManager()
{
    AdbManager::getInstance();
}
void ConsoleServices::createSynchronizer()
{
    SynchronizerManager::getInstance()->setFanOut(SyncMultiServiceManager::getInstance());
}
void ConsoleServices::startGuestService()
{
    ModifyGuestService::getInstance()->startService();
}

void ConsoleServices::stopGuestService()
{
    ModifyGuestService::getInstance()->stopService();
}
void ConsoleServices::stopHeartbeat()
{
    PingManager::getInstance()->timer.stop();
}
bool ConsoleServices::startWindowLinkServers()
{
    if (ClientManager::getInstance()->startServers())
        return true;
    qWarning("window link: the phone-window servers could not listen");
    return false;
}

void ConsoleServices::stopWindowLinks()
{
    // At exit a plain getInstance() could build a manager just to stop it.
    if (SynchronizerManager *synchronizer = SynchronizerManager::getInstanceIfAny())
        synchronizer->stopAll();
    if (ClientManager *links = ClientManager::getInstanceIfAny())
        links->stopServers();
}

CommandLineHandlers *ConsoleServices::commandLineHandlers()
{
    // Never destroyed: reply callbacks on worker threads may reach the peers
    // while the process ends.
    static auto *peers = new ConsoleCommandPeers;
    static auto *handlers = new PhoneCommandHandlers(peers);
    return handlers;
}
