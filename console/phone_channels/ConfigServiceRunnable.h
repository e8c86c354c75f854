#pragma once

#include "phone_channels/ChannelRequestRunnable.h"

#include <QJsonValue>

#include <functional>

// A settings request; the answer's "result" once the whole JSON arrived.
class ConfigServiceRunnable : public ChannelRequestRunnable
{
    Q_OBJECT
public:
    using Callback = std::function<void(QJsonValue)>;

    // request: access token, uuid, ip, port, request text.
    ConfigServiceRunnable(QList<QByteArray> request, Callback callback);
};
