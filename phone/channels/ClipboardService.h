#pragma once

#include "channels/SendQueueService.h"

// Writes clipboard texts of the PC to the phone's clipboard channel, back to
// back without separators.
class ClipboardService : public SendQueueService
{
    Q_OBJECT
public:
    ClipboardService();
};
