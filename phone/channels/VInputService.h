#pragma once

#include "channels/SendQueueService.h"

// Carries the window's input lines to the phone's input channel, in order.
class VInputService : public SendQueueService
{
    Q_OBJECT
public:
    VInputService();

    // Lines waiting to be written.
    int pendingCount() const { return waiting(); }

protected:
    void serve() override;
};
