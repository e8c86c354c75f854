#pragma once

#include "channels/ChannelServiceThread.h"

// The phone window's keep-alive channel service. Minimal until the channel services are built.
class PingService : public ChannelServiceThread
{
    Q_OBJECT
public:
    PingService();

    void closeSocket();

signals:
    void pingConnectSuccess();
    void inputTimeout();
    void anotherUserEntered();
    void updateDelayTime(int nDelayTime);
};
