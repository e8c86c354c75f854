/*
 * Polls one game controller on its own thread and reports its state as signals, which queued
 * connections carry to JoystickMgr. Hot-plug notices go the other way round: the poll loop emits
 * them, onDeviceChange() delays them, and rescanDevices() picks the target controller. The two
 * sides meet in atomics: m_targetId names the controller, m_running cleared asks the loop to close
 * the open one, and m_restartPending asks it to open the target.
 */
#include "input/DIJoystickThread.h"

#include "input/JoystickMgr.h"
#include "input/OverlaySnapshot.h"
#include "platform/GamepadBackend.h"
#include "platform/ThreadLatency.h"

#include <QDebug>

namespace {
constexpr int kJoystickStopWaitMs = 3000;
}

DIJoystickThread *DIJoystickThread::getInstance()
{
    static DIJoystickThread *instance = new DIJoystickThread;
    return instance;
}

DIJoystickThread::DIJoystickThread(GamepadBackend *backend)
    : m_givenBackend(backend)
{
    qRegisterMetaType<QPointF>("QPointF");
    JoystickMgr *mgr = JoystickMgr::getInstance();
    connect(this, &DIJoystickThread::LStickChanged, mgr, &JoystickMgr::handleLStick, Qt::QueuedConnection);
    connect(this, &DIJoystickThread::RStickChanged, mgr, &JoystickMgr::handleRStick, Qt::QueuedConnection);
    connect(this, &DIJoystickThread::povChanged, mgr, &JoystickMgr::handlePov, Qt::QueuedConnection);
    connect(this, &DIJoystickThread::btnChanged, mgr, &JoystickMgr::handleBtn, Qt::QueuedConnection);
    // The object lives on the thread that created it, so queuing moves the notice off the poll
    // loop to where the rescan timer may be started.
    connect(this, &DIJoystickThread::deviceChangeNotice, this, &DIJoystickThread::onDeviceChange,
            Qt::QueuedConnection);
    m_rescanTimer.setInterval(1000);
    m_rescanTimer.setSingleShot(true);
    connect(&m_rescanTimer, &QTimer::timeout, this, &DIJoystickThread::rescanDevices);
}

DIJoystickThread::~DIJoystickThread()
{
    stop();
}

void DIJoystickThread::stop()
{
    // A QTimer may be stopped only from the thread it belongs to.
    if (QThread::currentThread() == thread())
        m_rescanTimer.stop();
    // Nothing sets m_alive again, so run() returns at once if the thread is started after a stop.
    m_alive = false;
    m_running = false;
    if (GamepadBackend *backend = m_backend.load())
        backend->wake();
    // The thread cannot wait for itself, and the bounded wait keeps a stuck backend from blocking
    // the caller for ever.
    if (isRunning() && QThread::currentThread() != this && !wait(kJoystickStopWaitMs))
        qWarning() << "DIJoystickThread: the controller thread did not end in time";
}

void DIJoystickThread::run()
{
    std::unique_ptr<GamepadBackend> own;
    GamepadBackend *backend = m_givenBackend;
    if (!backend) {
        own = GamepadBackend::createSystemBackend();
        backend = own.get();
    }
    if (!m_alive || !backend->start())
        return;
    // Stick and button changes must not wait behind busy work on a loaded machine.
    ThreadLatency::preferShortSlices();
    // Published only after start() succeeded; until then rescanDevices() finds null and returns.
    m_backend = backend;
    // The first scan has to be asked for here, because controllers attached before the start need
    // not cause a notice.
    QMetaObject::invokeMethod(this, &DIJoystickThread::rescanDevices, Qt::QueuedConnection);
    while (m_alive) {
        QList<GamepadBackend::DeviceChange> changes;
        backend->pump(&changes);
        for (GamepadBackend::DeviceChange change : qAsConst(changes))
            emit deviceChangeNotice(int(change));
        if (m_deviceOpen) {
            GamepadReading reading;
            if (!m_running || !backend->isAttached())
                releaseDevice(backend);
            else if (backend->read(&reading))
                report(OverlaySnapshot::mode() == 1 ? m_reader.capture(reading) : m_reader.play(reading));
        }
        // The exchange comes last because it uses the request up: while the old controller is
        // still open the request must stay pending. A switch thus closes and reopens within one
        // pass.
        if (!m_deviceOpen && m_alive && m_restartPending.exchange(false))
            openSession(backend);
        if (m_alive)
            backend->waitForChange(m_pollMs);
    }
    if (m_deviceOpen)
        releaseDevice(backend);
    m_backend = nullptr;
    backend->shutdown();
}

void DIJoystickThread::openSession(GamepadBackend *backend)
{
    m_reader.reset();
    // Set before the target is read. If restart() runs during the opening it clears the flag
    // again, and the next pass closes this controller and opens the new target.
    m_running = true;
    GamepadOpened opened;
    const int target = m_targetId.load();
    if (target < 0 || !backend->openDevice(target, &opened)) {
        // The request is already used up, so a failed opening is tried again only when a later
        // rescan calls restart().
        m_running = false;
        return;
    }
    m_reader.setButtonCount(opened.buttonCount);
    m_openId = target;
    m_deviceOpen = true;
}

void DIJoystickThread::releaseDevice(GamepadBackend *backend)
{
    backend->closeDevice();
    m_deviceOpen = false;
    m_openId = -1;
    // Controls held at this moment would get no release from the closed device, so every stick,
    // hat direction and button is reported as let go.
    emit LStickChanged(QPointF(0, 0), false);
    emit RStickChanged(QPointF(0, 0), false);
    for (int hat = kGamepadHatUp; hat <= kGamepadHatRight; ++hat)
        emit povChanged(hat, false);
    for (int i = 0; i < m_reader.buttonCount(); ++i)
        emit btnChanged(i, false);
}

void DIJoystickThread::report(const QList<GamepadSignal> &signalList)
{
    for (const GamepadSignal &signal : signalList) {
        switch (signal.kind) {
        case GamepadSignal::LeftStick:
            emit LStickChanged(signal.vector, signal.pressed);
            break;
        case GamepadSignal::RightStick:
            emit RStickChanged(signal.vector, signal.pressed);
            break;
        case GamepadSignal::Pov:
            emit povChanged(signal.id, signal.pressed);
            break;
        case GamepadSignal::Button:
            emit btnChanged(signal.id, signal.pressed);
            break;
        case GamepadSignal::JoyKey:
            emit setJoyKey(signal.id);
            break;
        }
    }
}

void DIJoystickThread::rescanDevices()
{
    GamepadBackend *backend = m_backend.load();
    if (!backend)
        return;
    const QList<GamepadDevice> devices = backend->devices();
    // The count starts at 20, so an empty first scan is not repeated. An arrival sets it to 1,
    // which allows 19 more scans while the list stays empty.
    if (devices.isEmpty() && m_retryCount <= 19) {
        ++m_retryCount;
        m_rescanTimer.start();
    }
    QList<int> ids;
    for (const GamepadDevice &device : devices)
        ids.append(device.id);
    // 2 means no controller, 0 the open one is still listed, 1 there are controllers but the open
    // one is not among them or none is open.
    int result = 2;
    if (!ids.isEmpty())
        result = m_deviceOpen && ids.contains(m_openId.load()) ? 0 : 1;
    m_knownDevices = ids;
    // State 1 goes on even when repeated, since an earlier attempt to open may have failed.
    if (result == m_lastListState && result != 1)
        return;
    m_lastListState = result;
    // Must be stored before restart() raises the request, as the poll loop reads it when it opens.
    m_targetId = ids.isEmpty() ? -1 : ids.first();
    if (result == 2) {
        m_running = false;
        m_restartPending = false;
        backend->wake();
        emit attachStateChanged(false, false);
        return;
    }
    // 0: the open controller is still listed; reopening it would release
    // every control the player holds.
    if (result == 0)
        return;
    restart();
    emit attachStateChanged(true, isXInputName(devices.first().name));
}

void DIJoystickThread::restart()
{
    m_running = false;
    m_restartPending = true;
    if (GamepadBackend *backend = m_backend.load())
        backend->wake();
    if (!isRunning())
        start(QThread::InheritPriority);
}

void DIJoystickThread::onDeviceChange(int kind)
{
    if (kind == GamepadBackend::Arrived) {
        m_retryCount = 1;
    } else {
        m_rescanTimer.setInterval(500);
    }
    // Starting a running timer begins its interval anew, so a burst of notices ends in one rescan
    // after the last of them.
    m_rescanTimer.start();
}
