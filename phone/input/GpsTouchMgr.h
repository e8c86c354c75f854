#pragma once

#include "input/BaseTouch.h"

#include <QMutex>
#include <QTimer>

#include <functional>

// Four direction keys drift the phone's GPS position while held; the phone
// hears the new position every five seconds.
class GpsTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static GpsTouchMgr *getInstance();

    // Where positions go (the phone's "set_gps" command); called on a pool
    // thread.
    using PositionSender = std::function<void(double latitude, double longitude)>;
    void setPositionSender(PositionSender sender);

    // 0 east, 1 west, 2 south, 3 north.
    void setDirectionKey(int direction, int keyId);
    void setRange(int value);
    void clear();
    bool isMoving() const { return m_updateTimer.isActive(); }
    bool isSending() const { return m_sendTimer.isActive(); }
    // Latitude and longitude parts not yet sent, in 0.00001 degree.
    QPointF pendingOffset() const;
    static int displacement(int sum);

    bool isMapped(int keyId) override;
    bool keyPress(int keyId, bool autoRepeat) override;
    bool keyRelease(int keyId) override;

signals:
    void emitStopSendGuest();

public slots:
    void timerUpdateGps();
    void timerSendGpsToGuest();

private:
    GpsTouchMgr();
    bool held(int direction) const;
    void sendPending();

    int m_keys[4] = {0, 0, 0, 0};
    int m_step = 0;
    // Shared with the send task on a pool thread.
    mutable QMutex m_mutex;
    float m_pendingLatitude = 0;
    float m_pendingLongitude = 0;
    bool m_restart = false;
    PositionSender m_sender;
    QTimer m_updateTimer;
    QTimer m_sendTimer;
};
