#pragma once

#include "channels/ChannelServiceThread.h"

// The phone window's video signalling channel service. Minimal until the channel services are built.
class WebRtcService : public ChannelServiceThread
{
    Q_OBJECT
public:
    WebRtcService();

    // Drops the signalling connection, which makes the channel ask for a reconnect.
    void dropConnection();
};
