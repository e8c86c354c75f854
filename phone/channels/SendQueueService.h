#pragma once

#include "channels/BoundedQueue.h"
#include "channels/PersistentChannelService.h"

#include <string>

// A persistent channel service that writes queued byte strings to its
// channel, in the order they were queued, one write each.
class SendQueueService : public PersistentChannelService
{
    Q_OBJECT
public:
    SendQueueService(const char *name, SocketType kind, int reconnectNumber);

    // Copies the zero-terminated bytes; false when 999 wait.
    bool enqueue(const char *bytes);
    void stopService() override;

protected:
    SocketType channelKind() const override { return m_kind; }
    void serve() override;
    int waiting() const { return m_queue.size(); }

private:
    const SocketType m_kind;
    BoundedQueue<std::string> m_queue;
};
