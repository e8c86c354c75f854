#pragma once

#include "channels/ChannelServiceThread.h"

#include <QJsonValue>

#include <functional>

// The phone window's configuration channel service. Minimal until the channel services are built.
class ConfigService : public ChannelServiceThread
{
    Q_OBJECT
public:
    static ConfigService *getInstance();

    // Queues {"op":"get",<group>:<key>}; the handler later gets the "result"
    // value on the channel thread. False when the queue is full.
    bool getConfig(const QString &group, const QString &key, std::function<void(const QJsonValue &)> handler);

private:
    ConfigService();
};
