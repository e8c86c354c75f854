/*
 * Keeps bytes in a ring described by a read position, a write position and a count. The count
 * tells a full ring from an empty one, as both positions are equal in either case.
 */
#include "media/CircularBuffer.h"

#include <cstring>

// A capacity of at least 1 keeps the modulo in the other methods from dividing by zero.
CircularBuffer::CircularBuffer(int capacity, QObject *parent)
    : QObject(parent)
    , m_capacity(qMax(1, capacity))
    , m_storage(m_capacity, '\0')
{
}

int CircularBuffer::write(const char *data, int len)
{
    QMutexLocker lock(&m_mutex);
    const int n = qMin(qMax(0, len), m_capacity - m_count);
    if (n == 0)
        return 0;
    // Copies in two parts around the end: with capacity 8, position 6 and 5 bytes, 2 go to the
    // end, 3 to the start, and the position becomes 3.
    const int first = qMin(n, m_capacity - m_writePos);
    std::memcpy(m_storage.data() + m_writePos, data, size_t(first));
    std::memcpy(m_storage.data(), data + first, size_t(n - first));
    m_writePos = (m_writePos + n) % m_capacity;
    m_count += n;
    return n;
}

int CircularBuffer::read(char *data, int max)
{
    QMutexLocker lock(&m_mutex);
    const int n = qMin(qMax(0, max), m_count);
    if (n == 0)
        return 0;
    const int first = qMin(n, m_capacity - m_readPos);
    std::memcpy(data, m_storage.constData() + m_readPos, size_t(first));
    std::memcpy(data + first, m_storage.constData(), size_t(n - first));
    m_readPos = (m_readPos + n) % m_capacity;
    m_count -= n;
    return n;
}

int CircularBuffer::discard(int max)
{
    QMutexLocker lock(&m_mutex);
    const int n = qMin(qMax(0, max), m_count);
    m_readPos = (m_readPos + n) % m_capacity;
    m_count -= n;
    return n;
}

void CircularBuffer::clear()
{
    QMutexLocker lock(&m_mutex);
    m_readPos = 0;
    m_writePos = 0;
    m_count = 0;
}

int CircularBuffer::count() const
{
    QMutexLocker lock(&m_mutex);
    return m_count;
}
