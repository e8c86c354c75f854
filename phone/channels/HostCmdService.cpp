#include "channels/HostCmdService.h"

HostCmdService::HostCmdService()
    : ChannelServiceThread("HostCmdService")
{
}

HostCmdService *HostCmdService::getInstance()
{
    static HostCmdService *instance = new HostCmdService;
    return instance;
}
