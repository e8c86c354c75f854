/*
 * Binds the shared send-queue service to the clipboard channel kind.
 */
#include "channels/ClipboardService.h"

ClipboardService::ClipboardService()
    : SendQueueService("ClipboardService", ClipboardSocket, 6)
{
}
