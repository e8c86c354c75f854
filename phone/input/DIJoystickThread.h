#pragma once

#include "input/GamepadReader.h"

#include <QList>
#include <QPointF>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

class GamepadBackend;

// Reads the first attached game controller and reports it as signals: stick
// vectors, hat directions and buttons for the gamepad mapping while the
// overlay plays, captured controls while it is edited. The thread owns the
// controller backend for its whole life: it polls every pollInterval() ms or
// when the backend wakes it, and hands the backend's hot-plug notices to
// onDeviceChange on the GUI thread, whose rescans decide which controller is
// open. The object itself lives on the GUI thread.
class DIJoystickThread : public QThread
{
    Q_OBJECT
public:
    static DIJoystickThread *getInstance();

    // Null: the system's backend, made on the thread. Not owned.
    explicit DIJoystickThread(GamepadBackend *backend = nullptr);
    ~DIJoystickThread() override;

    // Ends the poll loop within one wait, releases the controller and waits
    // (bounded) for the thread.
    void stop();
    // Compares the attached controllers with the known ones and opens the
    // first when it changed. GUI thread.
    void rescanDevices();
    // 0 a device arrived, 1 one was removed. GUI thread.
    void onDeviceChange(int kind);

    int pollInterval() const { return m_pollMs; }
    void setPollInterval(int ms) { m_pollMs = ms; }
    // The rescan timer's interval (1000 ms; 500 once a removal was seen).
    void setRescanInterval(int ms) { m_rescanTimer.setInterval(ms); }
    int rescanInterval() const { return m_rescanTimer.interval(); }
    int retryCount() const { return m_retryCount; }
    bool isDeviceOpen() const { return m_deviceOpen.load(); }
    // The backend while the thread runs it; null before and after.
    GamepadBackend *backend() const { return m_backend.load(); }

signals:
    void LStickChanged(QPointF vector, bool pressed);
    void RStickChanged(QPointF vector, bool pressed);
    void povChanged(int id, bool pressed);
    void btnChanged(int index, bool pressed);
    void attachStateChanged(bool attached, bool xinput);
    void setJoyKey(int key);
    // From the thread: the backend saw a controller come or go.
    void deviceChangeNotice(int kind);

protected:
    void run() override;

private:
    void restart();
    void openSession(GamepadBackend *backend);
    // Closes the controller and reports every control released.
    void releaseDevice(GamepadBackend *backend);
    void report(const QList<GamepadSignal> &signalList);

    GamepadBackend *m_givenBackend = nullptr;
    std::atomic<GamepadBackend *> m_backend{nullptr};
    std::atomic<bool> m_alive{true};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_restartPending{false};
    std::atomic<bool> m_deviceOpen{false};
    std::atomic<int> m_openId{-1};
    std::atomic<int> m_targetId{-1};
    int m_pollMs = 15;
    int m_lastListState = 2;
    int m_retryCount = 20;
    QList<int> m_knownDevices;
    QTimer m_rescanTimer;
    // Used on the thread only.
    GamepadReader m_reader;
};
