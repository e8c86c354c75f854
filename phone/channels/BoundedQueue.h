#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <atomic>
#include <deque>

// The send queue of a channel service: producers on any thread append, the
// service thread takes everything at once. Refuses rather than blocks. Items
// may carry a cost (their size in bytes) that a second limit bounds.
template <typename T>
class BoundedQueue
{
public:
    explicit BoundedQueue(int limit, qint64 costLimit = -1)
        : m_limit(limit)
        , m_costLimit(costLimit)
    {
    }

    bool enqueue(T item, qint64 cost = 0)
    {
        QMutexLocker lock(&m_mutex);
        if (int(m_items.size()) >= m_limit)
            return false;
        if (m_costLimit >= 0 && m_cost + cost > m_costLimit)
            return false;
        m_items.push_back(std::move(item));
        m_cost += cost;
        m_wake.wakeOne();
        return true;
    }

    // Waits until something is queued or close() was called, then moves the
    // whole queue out.
    std::deque<T> takeAll()
    {
        QMutexLocker lock(&m_mutex);
        while (!m_closed && m_items.empty())
            m_wake.wait(&m_mutex);
        std::deque<T> taken;
        taken.swap(m_items);
        m_cost = 0;
        return taken;
    }

    void close()
    {
        QMutexLocker lock(&m_mutex);
        m_closed = true;
        m_wake.wakeOne();
    }

    int size() const
    {
        QMutexLocker lock(&m_mutex);
        return int(m_items.size());
    }

private:
    const int m_limit;
    const qint64 m_costLimit;
    qint64 m_cost = 0;
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    std::deque<T> m_items;
    std::atomic<bool> m_closed{false};
};
