#include "channels/ConfigService.h"

ConfigService::ConfigService()
    : ChannelServiceThread("ConfigService")
{
}

ConfigService *ConfigService::getInstance()
{
    static ConfigService *instance = new ConfigService;
    return instance;
}

bool ConfigService::getConfig(const QString &group, const QString &key, std::function<void(const QJsonValue &)> handler)
{
    // No configuration channel yet: nothing is queued.
    Q_UNUSED(group)
    Q_UNUSED(key)
    Q_UNUSED(handler)
    return false;
}
