#pragma once

#include "phone_channels/ChannelRequestRunnable.h"

#include <functional>

// A shell line run inside the phone, over a command channel of its own.
class CommandServiceRunnable : public ChannelRequestRunnable
{
    Q_OBJECT
public:
    using Callback = std::function<void(QByteArray)>;

    // request: access token, uuid, ip, port, command line.
    CommandServiceRunnable(QList<QByteArray> request, Callback callback);

protected:
    CommandServiceRunnable(int pool, SocketType kind, const char *serviceName, QList<QByteArray> request,
                           Callback callback);
};
