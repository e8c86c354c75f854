#include "phone_channels/ChannelBudget.h"

#include "platform/DescriptorLimit.h"

#include <QDebug>

#include <limits>

namespace {
// Kept for the rest of the process: a quarter of the limit, within bounds.
constexpr qint64 kLeastReserve = 64;
constexpr qint64 kMostReserve = 1024;
// Past this many descriptors the share is large enough for any farm.
constexpr int kLargestShare = 1 << 20;
// What a desktop session usually allows, when the limit cannot be told.
constexpr qint64 kUnknownLimit = 1024;
} // namespace

ChannelBudget &ChannelBudget::instance()
{
    static ChannelBudget budget;
    return budget;
}

ChannelBudget::ChannelBudget()
{
    m_elapsed.start();
}

void ChannelBudget::setClock(std::function<qint64()> clock)
{
    QMutexLocker lock(&m_mutex);
    m_clock = std::move(clock);
    // A count taken on the other clock has no age on this one.
    m_countedAt = -1;
}

void ChannelBudget::recountLocked(qint64 maxAgeMs)
{
    const qint64 now = m_clock ? m_clock() : m_elapsed.elapsed();
    if (m_countedAt >= 0 && maxAgeMs > 0 && now - m_countedAt < maxAgeMs)
        return;
    m_countedAt = now;
    m_heldAtCount = m_connections + m_workerDescriptors;
    const qint64 limit = DescriptorLimit::softLimit();
    const qint64 free = DescriptorLimit::freeCount();
    if (limit < 0 || free < 0) {
        // Nothing can be counted: the engine's own descriptors are all it knows of.
        m_limit = kUnknownLimit;
        m_openAtCount = m_heldAtCount;
    } else if (limit == std::numeric_limits<qint64>::max()) {
        m_limit = std::numeric_limits<int>::max();
        m_openAtCount = 0;
    } else {
        m_limit = limit;
        m_openAtCount = limit - free;
    }
}

int ChannelBudget::reserve()
{
    QMutexLocker lock(&m_mutex);
    recountLocked(kRecountMs);
    return int(qBound(kLeastReserve, m_limit / 4, kMostReserve));
}

qint64 ChannelBudget::openNowLocked() const
{
    return m_openAtCount + m_connections + m_workerDescriptors - m_heldAtCount;
}

int ChannelBudget::capacityLocked() const
{
    const qint64 held = m_connections + m_workerDescriptors;
    const qint64 openNow = openNowLocked();
    const qint64 reserve = qBound(kLeastReserve, m_limit / 4, kMostReserve);
    const qint64 share = held + m_limit - openNow - reserve;
    return int(qBound<qint64>(0, share, m_cap < 0 ? kLargestShare : m_cap));
}

void ChannelBudget::measure()
{
    QMutexLocker lock(&m_mutex);
    m_cap = -1;
    recountLocked(0);
    m_peakConnections = m_connections;
    qInfo() << "channel budget:" << capacityLocked() << "descriptors;" << m_limit - m_openAtCount << "free of"
            << m_limit;
}

void ChannelBudget::setCapacity(int descriptors)
{
    QMutexLocker lock(&m_mutex);
    m_cap = qMax(kMinimum, descriptors);
    recountLocked(0);
    m_peakConnections = m_connections;
}

int ChannelBudget::capacity()
{
    QMutexLocker lock(&m_mutex);
    recountLocked(kRecountMs);
    return capacityLocked();
}

int ChannelBudget::connectionsInUse()
{
    QMutexLocker lock(&m_mutex);
    return m_connections;
}

int ChannelBudget::workerDescriptorsInUse()
{
    QMutexLocker lock(&m_mutex);
    return m_workerDescriptors;
}

int ChannelBudget::peakConnections()
{
    QMutexLocker lock(&m_mutex);
    return m_peakConnections;
}

int ChannelBudget::connectionRoomLocked() const
{
    // The workers' quarter is kept for them whether they exist yet or not:
    // a worker started later must not find its descriptors taken. Workers
    // that must run hold more when the share has shrunk under them.
    const int capacity = capacityLocked();
    return capacity - qMax(capacity / 4, m_workerDescriptors) - m_connections;
}

bool ChannelBudget::workerFitsLocked() const
{
    const int capacity = capacityLocked();
    const int unused = capacity - m_connections - m_workerDescriptors;
    return m_workerDescriptors + kWorkerDescriptors <= capacity / 4 && unused >= kWorkerDescriptors;
}

bool ChannelBudget::takeConnection(NonBlockingSocket::Waker *hungry)
{
    QMutexLocker lock(&m_mutex);
    recountLocked(kRecountMs);
    if (connectionRoomLocked() > 0) {
        m_peakConnections = qMax(m_peakConnections, ++m_connections);
        return true;
    }
    if (hungry && !m_hungry.contains(hungry))
        m_hungry << hungry;
    return false;
}

void ChannelBudget::giveConnection()
{
    QMutexLocker lock(&m_mutex);
    --m_connections;
    // Every hungry worker is woken: waking one at a time measured slower.
    // Woken under the lock, so that forget() cannot let a waker go meanwhile.
    for (NonBlockingSocket::Waker *waker : qAsConst(m_hungry))
        waker->wake();
    m_hungry.clear();
}

bool ChannelBudget::roomForWorker(bool fresh)
{
    QMutexLocker lock(&m_mutex);
    recountLocked(fresh ? 0 : kRecountMs);
    if (!workerFitsLocked())
        return false;
    if (fresh)
        return true;
    recountLocked(0);
    return workerFitsLocked();
}

bool ChannelBudget::roomForPoolThread()
{
    QMutexLocker lock(&m_mutex);
    recountLocked(kRecountMs);
    return m_limit - openNowLocked() >= kPoolThreadHeadroom;
}

void ChannelBudget::takeWorker()
{
    QMutexLocker lock(&m_mutex);
    m_workerDescriptors += kWorkerDescriptors;
}

void ChannelBudget::giveWorker()
{
    QMutexLocker lock(&m_mutex);
    m_workerDescriptors -= kWorkerDescriptors;
}

void ChannelBudget::forget(NonBlockingSocket::Waker *hungry)
{
    QMutexLocker lock(&m_mutex);
    m_hungry.removeAll(hungry);
}
