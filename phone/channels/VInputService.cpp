#include "channels/VInputService.h"

VInputService::VInputService()
    : ChannelServiceThread("VInputService")
{
    deleteWhenFinished();
}

bool VInputService::enqueue(const char *line)
{
    Q_UNUSED(line)
    return false;
}

int VInputService::pendingCount() const
{
    return 0;
}
