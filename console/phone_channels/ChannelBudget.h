#pragma once

#include "platform/NonBlockingSocket.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>

#include <functional>

// The request engine's share of the process's descriptors. Every connection
// a channel worker opens and every worker thread (its event dispatcher and
// its waker) take from it, so that a fan-out larger than the share waits for
// connections to end instead of running the process out of descriptors,
// which aborts it (GLib cannot make a new thread's wake-up pipe).
//
// The share follows what the whole process holds, not what it held at start:
// local peers, windows and files take descriptors at any time, so what is
// open is counted again every little while (and whenever the share looks
// used up), and the engine keeps off a reserve below the limit for them.
class ChannelBudget
{
public:
    // What one worker thread holds open.
    static constexpr int kWorkerDescriptors = 2;
    // The smallest cap a caller may set.
    static constexpr int kMinimum = 16;
    // How old a count of the open descriptors may be before it is taken again.
    static constexpr int kRecountMs = 50;

    static ChannelBudget &instance();

    // Counts the open descriptors now and lifts a cap set before: the share
    // is then what the engine holds plus what is free past the reserve. The
    // console calls it at start after raising its limit.
    void measure();
    // Caps the share at a set size (a benchmark that serves the phones' side
    // of every connection in the same process halves what it measured); what
    // is free still bounds it.
    void setCapacity(int descriptors);
    // The share at this moment: at most the cap, never past the reserve.
    int capacity();
    // Kept free below the limit for the rest of the process: a quarter of
    // the limit, 64 to 1,024.
    int reserve();
    int connectionsInUse();
    // The most connections held at once since the share was last sized.
    int peakConnections();
    int workerDescriptorsInUse();

    // One connection, or false when the share is used up; hungry is woken at
    // the next connection given back (others' descriptors coming back are
    // seen at a later try).
    bool takeConnection(NonBlockingSocket::Waker *hungry);
    void giveConnection();
    // Whether one more worker thread fits: workers may hold a quarter of the
    // share, connections the other three quarters. A yes is checked against a
    // fresh count, as a thread started without a descriptor aborts; so is a
    // no when fresh is set (a request is refused on it).
    bool roomForWorker(bool fresh = false);
    // Whether the rest of the process may start a thread of a request pool
    // (its wake-up and a channel or two): it may dip into the reserve, but
    // not near the last descriptors the local servers keep. Asked for every
    // request a pool starts, on the GUI thread too: counted at most every
    // kRecountMs, the headroom covering what others opened meanwhile.
    bool roomForPoolThread();
    static constexpr int kPoolThreadHeadroom = 64;
    // Taken by every worker, also one that must run although there is no room.
    void takeWorker();
    void giveWorker();
    // A waker about to go away.
    void forget(NonBlockingSocket::Waker *hungry);
    // Milliseconds on a steady clock, for the age of a count; null puts the
    // process's own clock back.
    void setClock(std::function<qint64()> clock);

private:
    ChannelBudget();
    // Counts again when the count is older than maxAgeMs (0: always).
    void recountLocked(qint64 maxAgeMs);
    // Descriptors the process holds now: the last count and the engine's since.
    qint64 openNowLocked() const;
    int capacityLocked() const;
    int connectionRoomLocked() const;
    bool workerFitsLocked() const;

    QMutex m_mutex;
    QElapsedTimer m_elapsed;
    std::function<qint64()> m_clock;
    qint64 m_countedAt = -1;
    // The soft limit and what was open at the last count, and what the engine
    // held then: the engine's own changes since are added to the count.
    qint64 m_limit = -1;
    qint64 m_openAtCount = 0;
    qint64 m_heldAtCount = 0;
    int m_cap = -1;
    int m_connections = 0;
    int m_peakConnections = 0;
    int m_workerDescriptors = 0;
    QList<NonBlockingSocket::Waker *> m_hungry;
};
