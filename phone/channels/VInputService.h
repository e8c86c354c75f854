#pragma once

#include "channels/ChannelServiceThread.h"

// The phone window's input channel service. Minimal until the channel services are built.
class VInputService : public ChannelServiceThread
{
    Q_OBJECT
public:
    VInputService();

    // Copies the line into the send queue; false when 999 or more wait.
    bool enqueue(const char *line);
    int pendingCount() const;
};
