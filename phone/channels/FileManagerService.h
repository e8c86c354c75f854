#pragma once

#include "channels/ChannelServiceThread.h"

// The phone window's file manager channel service. Minimal until the channel services are built.
class FileManagerService : public ChannelServiceThread
{
    Q_OBJECT
public:
    static FileManagerService *getInstance();

private:
    FileManagerService();
};
