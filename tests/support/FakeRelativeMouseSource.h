#pragma once

#include "platform/RelativeMouseSource.h"

#include <QList>
#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <chrono>

// Movements the test emits, handed to the reader thread in order; a zero
// movement is handed on too, so the reader's own filter is what a test sees.
class FakeRelativeMouseSource : public RelativeMouseSource
{
public:
    bool open() override
    {
        opened = true;
        return openResult;
    }
    bool waitMove(int timeoutMs, RelativeMouseMove *move) override
    {
        QMutexLocker lock(&m_mutex);
        ++waits;
        if (m_moves.isEmpty() && !m_woken)
            m_cond.wait(&m_mutex, ulong(timeoutMs));
        m_woken = false;
        if (m_moves.isEmpty())
            return false;
        *move = m_moves.takeFirst();
        lastTakenNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
        return true;
    }
    void wake() override
    {
        QMutexLocker lock(&m_mutex);
        m_woken = true;
        m_cond.wakeAll();
    }
    void emitMove(const QPoint &pos, int dx, int dy)
    {
        QMutexLocker lock(&m_mutex);
        m_moves.append({pos, dx, dy});
        m_cond.wakeAll();
    }

    bool openResult = true;
    std::atomic<bool> opened{false};
    std::atomic<int> waits{0};
    // Steady clock: when the reader took the latest movement.
    std::atomic<qint64> lastTakenNs{0};

private:
    QMutex m_mutex;
    QWaitCondition m_cond;
    QList<RelativeMouseMove> m_moves;
    bool m_woken = false;
};
