/*
 * Pressing a mapped key starts two timers: every second the held keys add to a pending offset, and
 * every five seconds a pool task adds that offset to the stored position and hands the result to
 * the sender. The mutex guards the offset, the restart flag and the sender, which the pool task
 * shares with the other methods. Both timers are stopped once an update finds no key held.
 */
#include "input/GpsTouchMgr.h"

#include "config/VMInfo.h"
#include "input/KeyStateProvider.h"

#include <QThreadPool>

GpsTouchMgr *GpsTouchMgr::getInstance()
{
    static GpsTouchMgr *instance = new GpsTouchMgr;
    return instance;
}

GpsTouchMgr::GpsTouchMgr()
{
    m_updateTimer.setInterval(1000);
    m_sendTimer.setInterval(5000);
    connect(&m_updateTimer, &QTimer::timeout, this, &GpsTouchMgr::timerUpdateGps);
    connect(&m_sendTimer, &QTimer::timeout, this, &GpsTouchMgr::timerSendGpsToGuest);
    connect(this, &GpsTouchMgr::emitStopSendGuest, &m_sendTimer, &QTimer::stop, Qt::QueuedConnection);
}

void GpsTouchMgr::setPositionSender(PositionSender sender)
{
    QMutexLocker lock(&m_mutex);
    m_sender = std::move(sender);
}

void GpsTouchMgr::setDirectionKey(int direction, int keyId)
{
    if (direction >= 0 && direction < 4)
        m_keys[direction] = keyId;
}

void GpsTouchMgr::setRange(int value)
{
    enabled = true;
    inputKinds = kInputKeyboard;
    m_step = value;
}

void GpsTouchMgr::clear()
{
    enabled = false;
    inputKinds = 0;
    for (int &key : m_keys)
        key = 0;
    m_step = 0;
    {
        QMutexLocker lock(&m_mutex);
        m_restart = false;
    }
    m_updateTimer.stop();
    m_sendTimer.stop();
}

QPointF GpsTouchMgr::pendingOffset() const
{
    QMutexLocker lock(&m_mutex);
    return QPointF(m_pendingLatitude, m_pendingLongitude);
}

int GpsTouchMgr::displacement(int sum)
{
    // The sum is moved 66 towards zero and halved: 266 gives 100, -266 gives -100.
    if (sum > 0)
        return (sum - 66) / 2;
    if (sum < 0)
        return (sum + 66) / 2;
    return 0;
}

bool GpsTouchMgr::held(int direction) const
{
    const int key = m_keys[direction];
    // Read from the provider at each tick, so no press or release has to be recorded here.
    return key != 0 && KeyStateProvider::current()->isKeyHeld(key);
}

void GpsTouchMgr::timerUpdateGps()
{
    const bool east = held(0), west = held(1), south = held(2), north = held(3);
    if (!east && !west && !south && !north) {
        emit emitStopSendGuest();
        m_updateTimer.stop();
        return;
    }
    // Opposite keys held together cancel out to 0.
    int longitudeSum = 0, latitudeSum = 0;
    if (east)
        longitudeSum += m_step;
    if (west)
        longitudeSum -= m_step;
    if (south)
        latitudeSum -= m_step;
    if (north)
        latitudeSum += m_step;
    const float latitude = static_cast<float>(displacement(latitudeSum));
    const float longitude = static_cast<float>(displacement(longitudeSum));
    QMutexLocker lock(&m_mutex);
    // The offset before the last send is already part of the stored position, so the next step
    // replaces it instead of adding to it.
    if (m_restart) {
        m_restart = false;
        m_pendingLatitude = latitude;
        m_pendingLongitude = longitude;
    } else {
        m_pendingLatitude += latitude;
        m_pendingLongitude += longitude;
    }
}

void GpsTouchMgr::sendPending()
{
    PositionSender sender;
    float latitude = 0, longitude = 0;
    {
        QMutexLocker lock(&m_mutex);
        VMInfo *info = VMInfo::get();
        if (!info)
            return;
        // The result is written back, so the next send continues from it; 100 pending units move
        // the position by 0.001 degree.
        latitude = info->gpsLatitude + m_pendingLatitude * 0.00001f;
        longitude = info->gpsLongitude + m_pendingLongitude * 0.00001f;
        info->gpsLatitude = latitude;
        info->gpsLongitude = longitude;
        m_restart = true;
        sender = m_sender;
    }
    // Called outside the lock, so a slow sender does not block the next update.
    if (sender)
        sender(latitude, longitude);
}

void GpsTouchMgr::timerSendGpsToGuest()
{
    // The command channel call may wait; keep it off the GUI thread.
    QThreadPool::globalInstance()->start([this] { sendPending(); });
}

bool GpsTouchMgr::isMapped(int keyId)
{
    if (keyId == 0)
        return false;
    for (int key : m_keys) {
        if (key == keyId)
            return true;
    }
    return false;
}

bool GpsTouchMgr::keyPress(int keyId, bool autoRepeat)
{
    if (!acceptsKeys() || !isMapped(keyId))
        return false;
    // A further mapped key during a drift is consumed without restarting the timers; the next tick
    // picks it up.
    if (autoRepeat || m_updateTimer.isActive())
        return true;
    // The step precedes the send, so the first position goes out at once with an offset in it.
    timerUpdateGps();
    timerSendGpsToGuest();
    m_updateTimer.start();
    m_sendTimer.start();
    return true;
}

bool GpsTouchMgr::keyRelease(int keyId)
{
    // Only claims the event; the drift ends at a later tick.
    return acceptsKeys() && isMapped(keyId);
}
