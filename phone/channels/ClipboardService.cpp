#include "channels/ClipboardService.h"

ClipboardService::ClipboardService()
    : ChannelServiceThread("ClipboardService")
{
    deleteWhenFinished();
}

bool ClipboardService::enqueue(const char *text)
{
    Q_UNUSED(text)
    return false;
}
