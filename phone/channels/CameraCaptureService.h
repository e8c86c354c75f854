#pragma once

#include "channels/ChannelServiceThread.h"

// The phone window's camera channel service. Minimal until the channel services are built.
class CameraCaptureService : public ChannelServiceThread
{
    Q_OBJECT
public:
    static CameraCaptureService *getInstance();

private:
    CameraCaptureService();
};
