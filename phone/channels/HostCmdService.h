#pragma once

#include "channels/ChannelServiceThread.h"

// The phone window's host command channel service. Minimal until the channel services are built.
class HostCmdService : public ChannelServiceThread
{
    Q_OBJECT
public:
    static HostCmdService *getInstance();

private:
    HostCmdService();
};
