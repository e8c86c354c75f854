#pragma once

#include "channels/ChannelServiceThread.h"

// The phone window's message channel service. Minimal until the channel services are built.
class MessageService : public ChannelServiceThread
{
    Q_OBJECT
public:
    MessageService();
};
