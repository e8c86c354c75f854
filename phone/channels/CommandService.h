#pragma once

#include "channels/ChannelServiceThread.h"

// The phone window's guest command channel service. Minimal until the channel services are built.
class CommandService : public ChannelServiceThread
{
    Q_OBJECT
public:
    static CommandService *getInstance();

private:
    CommandService();
};
