#include "channels/PingService.h"

PingService::PingService()
    : ChannelServiceThread("PingService")
{
    deleteWhenFinished();
}

void PingService::closeSocket()
{
}
