#include "shell/ConsoleServices.h"

#include "phone_model/UserManager.h"
#include "shell/CommandLineHandlers.h"
#include "web_api/ModifyGuestService.h"

#include <memory>

namespace {
std::unique_ptr<ConsoleServices> &current()
{
    static std::unique_ptr<ConsoleServices> services;
    return services;
}
} // namespace

ConsoleServices::~ConsoleServices() = default;

ConsoleServices *ConsoleServices::instance()
{
    if (!current())
        current() = std::make_unique<ConsoleServices>();
    return current().get();
}

void ConsoleServices::setInstance(ConsoleServices *services)
{
    current().reset(services);
}

QString ConsoleServices::userName() const
{
    return UserManager::getInstance()->username;
}

QString ConsoleServices::userToken() const
{
    return UserManager::getInstance()->usertoken;
}

void ConsoleServices::createCommandPool(const CommandPoolSpec &) {}
void ConsoleServices::stopCommandPool(const char *) {}
void ConsoleServices::createAdbManager() {}
void ConsoleServices::createSynchronizer() {}
void ConsoleServices::startGuestService()
{
    ModifyGuestService::getInstance()->startService();
}

void ConsoleServices::stopGuestService()
{
    ModifyGuestService::getInstance()->stopService();
}
void ConsoleServices::stopHeartbeat() {}
void ConsoleServices::startWindowLinkServers() {}

CommandLineHandlers *ConsoleServices::commandLineHandlers()
{
    static CommandLineHandlers notLoggedIn;
    return &notLoggedIn;
}
