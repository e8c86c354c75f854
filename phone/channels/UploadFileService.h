#pragma once

#include "channels/ChannelServiceThread.h"

// The phone window's upload channel service. Minimal until the channel services are built.
class UploadFileService : public ChannelServiceThread
{
    Q_OBJECT
public:
    static UploadFileService *getInstance();

private:
    UploadFileService();
};
