#pragma once

#include "platform/NonBlockingSocket.h"

#include <QList>
#include <QMutex>

// The request engine's share of the process's descriptors. Every connection
// a channel worker opens and every worker thread (its event dispatcher and
// its waker) take from it, so that a fan-out larger than the share waits for
// connections to end instead of running the process out of descriptors,
// which aborts it (GLib cannot make a new thread's wake-up pipe).
class ChannelBudget
{
public:
    // What one worker thread holds open.
    static constexpr int kWorkerDescriptors = 2;
    // The smallest share, whatever the limit.
    static constexpr int kMinimum = 16;

    static ChannelBudget &instance();

    // Sizes the share from the descriptors free now, keeping a reserve for
    // the rest of the process (windows, local links, files, web requests).
    // The console calls it at start after raising its limit; a share not
    // measured before its first use is measured then.
    void measure();
    // A share of a set size (a benchmark that serves the phones' side of
    // every connection in the same process halves what it measured).
    void setCapacity(int descriptors);
    int capacity();
    int connectionsInUse();
    // The most connections held at once since the share was last sized.
    int peakConnections();
    int workerDescriptorsInUse();

    // One connection, or false when the share is used up; hungry is woken at
    // the next connection given back.
    bool takeConnection(NonBlockingSocket::Waker *hungry);
    void giveConnection();
    // Whether one more worker thread fits: workers may hold a quarter of the
    // share, connections the other three quarters.
    bool roomForWorker();
    // Taken by every worker, also one that must run although there is no room.
    void takeWorker();
    void giveWorker();
    // A waker about to go away.
    void forget(NonBlockingSocket::Waker *hungry);

private:
    ChannelBudget() = default;
    void measureLocked();
    int connectionRoomLocked() const;

    QMutex m_mutex;
    int m_capacity = -1;
    int m_connections = 0;
    int m_peakConnections = 0;
    int m_workerDescriptors = 0;
    QList<NonBlockingSocket::Waker *> m_hungry;
};
