#include "channels/VInputService.h"

#include "platform/ThreadLatency.h"

VInputService::VInputService()
    : SendQueueService("VInputService", VInputSocket, 1)
{
}

void VInputService::serve()
{
    // Every input line wakes this thread: on a loaded machine a wake-up that
    // waits for a busy thread's slice is milliseconds of input delay.
    ThreadLatency::preferShortSlices();
    SendQueueService::serve();
}
