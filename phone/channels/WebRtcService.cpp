#include "channels/WebRtcService.h"

WebRtcService::WebRtcService()
    : ChannelServiceThread("WebRtcService")
{
}

void WebRtcService::dropConnection()
{
}
