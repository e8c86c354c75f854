/*
 * Simulates controllers in memory, so that a test can plug, unplug and move them while another
 * thread reads. The test's calls change the device list or the reading under one mutex, then set a
 * flag and signal the condition that waitForChange() sleeps on. Arrivals and removals also queue
 * up until pump() hands them over. The counters are atomics, so a test can look at them without
 * the lock.
 */
#pragma once

#include "platform/GamepadBackend.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QWaitCondition>

#include <atomic>

// Controllers the test plugs in, unplugs and moves. Every change wakes the
// reader at once, as an event-driven device would; readings are handed on as
// the test set them last.
class FakeGamepadBackend : public GamepadBackend
{
public:
    bool start() override
    {
        started = true;
        return startResult;
    }
    void shutdown() override { started = false; }
    void pump(QList<DeviceChange> *changes) override
    {
        QMutexLocker lock(&m_mutex);
        // With a null list the queued changes are dropped, since they are cleared either way.
        if (changes)
            *changes += m_changes;
        m_changes.clear();
        ++pumps;
    }
    QList<GamepadDevice> devices() const override
    {
        QMutexLocker lock(&m_mutex);
        return m_devices;
    }
    bool openDevice(int id, GamepadOpened *opened) override
    {
        QMutexLocker lock(&m_mutex);
        for (const GamepadDevice &device : qAsConst(m_devices)) {
            if (device.id != id)
                continue;
            m_openId = id;
            opened->xinput = isXInputName(device.name);
            opened->buttonCount = buttonCount;
            ++opens;
            return true;
        }
        return false;
    }
    void closeDevice() override
    {
        QMutexLocker lock(&m_mutex);
        m_openId = -1;
    }
    bool isAttached() const override
    {
        QMutexLocker lock(&m_mutex);
        for (const GamepadDevice &device : m_devices) {
            if (device.id == m_openId)
                return true;
        }
        return false;
    }
    bool read(GamepadReading *reading) override
    {
        QMutexLocker lock(&m_mutex);
        *reading = m_reading;
        lastReadNs = m_clock.isValid() ? m_clock.nsecsElapsed() : 0;
        ++reads;
        // Tells only whether a device is open: after unplug() of the open one this stays true
        // until closeDevice(), while isAttached() turns false.
        return m_openId >= 0;
    }
    bool waitForChange(int timeoutMs) override
    {
        QMutexLocker lock(&m_mutex);
        ++waits;
        lastWaitMs = timeoutMs;
        // A wake that came before this call is still noted in m_woken, so the wait is skipped and
        // the change is not missed.
        if (!m_woken)
            m_cond.wait(&m_mutex, ulong(timeoutMs));
        const bool woken = m_woken;
        // Taking the flag merges several earlier wakes into one true result.
        m_woken = false;
        return woken;
    }
    void wake() override
    {
        QMutexLocker lock(&m_mutex);
        wakeLocked();
    }

    void plug(int id, const QString &name)
    {
        QMutexLocker lock(&m_mutex);
        m_devices.append({id, name});
        m_changes.append(Arrived);
        wakeLocked();
    }
    void unplug(int id)
    {
        QMutexLocker lock(&m_mutex);
        for (int i = 0; i < m_devices.size(); ++i) {
            // Stepping back keeps the entry that moved into the gap from being skipped: with ids
            // 3, 3, 5, unplug(3) removes both.
            if (m_devices.at(i).id == id)
                m_devices.removeAt(i--);
        }
        m_changes.append(Removed);
        wakeLocked();
    }
    void setDirect(const GamepadDirectState &state)
    {
        QMutexLocker lock(&m_mutex);
        // Starting from a fresh reading drops what an earlier setPad() left.
        m_reading = GamepadReading();
        m_reading.direct = state;
        wakeLocked();
    }
    void setPad(const GamepadPadState &state)
    {
        QMutexLocker lock(&m_mutex);
        m_reading = GamepadReading();
        m_reading.xinput = true;
        m_reading.pad = state;
        wakeLocked();
    }
    // Times reads against the clock the test started.
    void startClock() { m_clock.start(); }
    qint64 clockNs() const { return m_clock.nsecsElapsed(); }

    // This and buttonCount are plain fields written without the lock, so set them before another
    // thread uses the backend.
    bool startResult = true;
    int buttonCount = 12;
    std::atomic<bool> started{false};
    std::atomic<int> pumps{0};
    std::atomic<int> reads{0};
    std::atomic<int> waits{0};
    std::atomic<int> opens{0};
    std::atomic<int> lastWaitMs{0};
    std::atomic<qint64> lastReadNs{0};

private:
    // Callers hold m_mutex, so the flag cannot change between a waiter's look at it and its sleep.
    void wakeLocked()
    {
        m_woken = true;
        m_cond.wakeAll();
    }

    mutable QMutex m_mutex;
    QWaitCondition m_cond;
    bool m_woken = false;
    QList<GamepadDevice> m_devices;
    QList<DeviceChange> m_changes;
    GamepadReading m_reading;
    // -1 while no device is open.
    int m_openId = -1;
    QElapsedTimer m_clock;
};
