#pragma once

#include "channels/PersistentChannelService.h"

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

// A persistent channel service that writes queued byte strings to its
// channel, in the order they were queued, one write each. While its thread
// waits with nothing queued, a line goes out from the caller's thread when
// the socket takes it at once: a wake-up of the service thread is a busy
// machine's longest wait on the way.
class SendQueueService : public PersistentChannelService
{
    Q_OBJECT
public:
    SendQueueService(const char *name, SocketType kind, int reconnectNumber);

    // Copies the zero-terminated bytes; false when 999 wait.
    bool enqueue(const char *bytes);
    void stopService() override;
    // Off: every line waits for the service thread (the benchmarks measure
    // both roads in one run).
    void setWritesFromCaller(bool on) { m_writesFromCaller = on; }

protected:
    SocketType channelKind() const override { return m_kind; }
    void serve() override;
    int waiting() const;

private:
    struct Item
    {
        std::string bytes;
        // Already encrypted: the rest of a line the socket took only a part of.
        bool encoded = false;
    };

    const SocketType m_kind;
    std::atomic<bool> m_writesFromCaller{true};
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Item> m_items;
    bool m_closed = false;
    // The service thread waits for lines: only then may a caller write.
    bool m_idle = false;
    QByteArray m_rest;
};
