#include "phone_channels/ChannelBudget.h"

#include "platform/DescriptorLimit.h"

#include <QDebug>


namespace {
// Kept for the rest of the process: a quarter of what is free, within bounds.
constexpr qint64 kLeastReserve = 64;
constexpr qint64 kMostReserve = 1024;
// Past this many descriptors the share is large enough for any farm.
constexpr qint64 kLargestShare = 1 << 20;
} // namespace

ChannelBudget &ChannelBudget::instance()
{
    static ChannelBudget budget;
    return budget;
}

void ChannelBudget::measure()
{
    QMutexLocker lock(&m_mutex);
    measureLocked();
}

void ChannelBudget::measureLocked()
{
    qint64 free = DescriptorLimit::freeCount();
    if (free < 0)
        free = 1024; // cannot be told: what a desktop session usually allows
    const qint64 reserve = qBound(kLeastReserve, free / 4, kMostReserve);
    m_capacity = int(qBound<qint64>(kMinimum, free - reserve, kLargestShare));
    m_peakConnections = m_connections;
    qInfo() << "channel budget:" << m_capacity << "descriptors of" << free << "free";
}

void ChannelBudget::setCapacity(int descriptors)
{
    QMutexLocker lock(&m_mutex);
    m_capacity = qMax(kMinimum, descriptors);
    m_peakConnections = m_connections;
}

int ChannelBudget::capacity()
{
    QMutexLocker lock(&m_mutex);
    if (m_capacity < 0)
        measureLocked();
    return m_capacity;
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
    // a worker started later must not find its descriptors taken.
    return m_capacity - m_capacity / 4 - m_connections;
}

bool ChannelBudget::takeConnection(NonBlockingSocket::Waker *hungry)
{
    QMutexLocker lock(&m_mutex);
    if (m_capacity < 0)
        measureLocked();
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
    // Woken under the lock, so that forget() cannot let a waker go meanwhile.
    for (NonBlockingSocket::Waker *waker : qAsConst(m_hungry))
        waker->wake();
    m_hungry.clear();
}

bool ChannelBudget::roomForWorker()
{
    QMutexLocker lock(&m_mutex);
    if (m_capacity < 0)
        measureLocked();
    return m_workerDescriptors + kWorkerDescriptors <= m_capacity / 4;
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
