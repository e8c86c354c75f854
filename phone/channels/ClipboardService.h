#pragma once

#include "channels/ChannelServiceThread.h"

// The phone window's clipboard channel service. Minimal until the channel services are built.
class ClipboardService : public ChannelServiceThread
{
    Q_OBJECT
public:
    ClipboardService();

    bool enqueue(const char *text);
};
