#include "channels/SendQueueService.h"

SendQueueService::SendQueueService(const char *name, SocketType kind, int reconnectNumber)
    : PersistentChannelService(name, reconnectNumber)
    , m_kind(kind)
    , m_queue(kMaxPending)
{
}

bool SendQueueService::enqueue(const char *bytes)
{
    return m_queue.enqueue(std::string(bytes ? bytes : ""));
}

void SendQueueService::stopService()
{
    m_queue.close();
    PersistentChannelService::stopService();
}

void SendQueueService::serve()
{
    while (m_running) {
        for (const std::string &item : m_queue.takeAll())
            writeToChannel(item.data(), unsigned(item.size()));
    }
}
