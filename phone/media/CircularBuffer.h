#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>

// A byte ring of fixed capacity between the thread that records and the one
// that pushes the sound on: a write takes only what fits, a read what is there.
// Any thread.
class CircularBuffer : public QObject
{
    Q_OBJECT
public:
    explicit CircularBuffer(int capacity, QObject *parent = nullptr);

    // The count written: less than len when the ring fills, 0 when it is full.
    int write(const char *data, int len);
    // The count read, at most max.
    int read(char *data, int max);
    // Drops up to max of the oldest bytes; the count dropped.
    int discard(int max);
    void clear();

    int count() const;
    int capacity() const { return m_capacity; }

private:
    mutable QMutex m_mutex;
    int m_readPos = 0;
    int m_writePos = 0;
    int m_count = 0;
    const int m_capacity;
    QByteArray m_storage;
};
