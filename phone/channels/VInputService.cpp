#include "channels/VInputService.h"

VInputService::VInputService()
    : SendQueueService("VInputService", VInputSocket, 1)
{
}
