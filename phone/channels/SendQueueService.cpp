/*
 * Sends lines to the channel by one of two roads. A caller writes straight to the socket while the
 * service thread sleeps on an empty queue; otherwise the line joins m_items and serve() writes it.
 * m_mutex guards the queue, the flags and m_rest, and together they keep lines in order across
 * both roads.
 */
#include "channels/SendQueueService.h"

#include <cstring>

SendQueueService::SendQueueService(const char *name, SocketType kind, int reconnectNumber)
    : PersistentChannelService(name, reconnectNumber)
    , m_kind(kind)
{
}

bool SendQueueService::enqueue(const char *bytes)
{
    const char *line = bytes ? bytes : "";
    std::lock_guard<std::mutex> lock(m_mutex);
    // Idle with nothing queued: every earlier line is on the socket, so this
    // one keeps its place. The send never waits, so the lock is short.
    if (m_idle && m_items.empty() && m_writesFromCaller) {
        const unsigned length = unsigned(std::strlen(line));
        if (writeToChannelNow(line, length, &m_rest)) {
            if (m_rest.isEmpty())
                return true;
            // The socket took only a part, so the encrypted rest must be the next thing written.
            // m_idle stays true until the woken thread gets the lock back; until then the
            // non-empty queue keeps other callers from overtaking it.
            m_items.push_back(Item{std::string(m_rest.constData(), size_t(m_rest.size())), true});
            m_wake.notify_one();
            return true;
        }
    }
    if (int(m_items.size()) >= kMaxPending)
        return false;
    m_items.push_back(Item{std::string(line), false});
    m_wake.notify_one();
    return true;
}

void SendQueueService::stopService()
{
    {
        // The wait in serve() tests m_closed and not m_running, so the flag is set here under the
        // lock, ahead of the base class's stop.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        m_idle = false;
        m_wake.notify_one();
    }
    PersistentChannelService::stopService();
}

int SendQueueService::waiting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_items.size());
}

void SendQueueService::serve()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        if (m_items.empty()) {
            // Reached only with an empty queue, so lines queued before the stop are still handed
            // to the channel.
            if (m_closed || !m_running)
                break;
            m_idle = true;
            m_wake.wait(lock, [this] { return m_closed || !m_items.empty(); });
            m_idle = false;
            continue;
        }
        // m_items is empty during these writes, but m_idle is false, so callers cannot write
        // directly. The taken lines no longer count towards kMaxPending.
        std::deque<Item> taken;
        taken.swap(m_items);
        // Callers queue meanwhile: these lines go first.
        lock.unlock();
        for (const Item &item : taken) {
            if (item.encoded)
                writeEncodedToChannel(QByteArray::fromRawData(item.bytes.data(), int(item.bytes.size())));
            else
                writeToChannel(item.bytes.data(), unsigned(item.bytes.size()));
        }
        lock.lock();
    }
    m_idle = false;
}
