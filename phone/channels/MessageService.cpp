#include "channels/MessageService.h"

MessageService::MessageService()
    : ChannelServiceThread("MessageService")
{
    deleteWhenFinished();
}
