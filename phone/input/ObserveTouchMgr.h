#pragma once

#include "input/BaseTouch.h"

#include <QPoint>
#include <QTimer>

#include <atomic>

// Look-around key: while it is held a finger goes down (on the configured
// point, or for arena games on the mini-map view point) and relative mouse
// movement drags it; shooting mode is suspended meanwhile.
class ObserveTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static ObserveTouchMgr *getInstance();

    void setKey(int keyId, const QPointF &point);
    void clear();
    // The finger is down and follows the mouse; read by the system-mouse
    // thread as well.
    bool isLooking() const { return m_looking.load(); }
    void releaseLook();
    bool isPressTimerActive() const { return m_pressTimer.isActive(); }

    bool isMapped(int keyId) override;
    bool keyPress(int keyId, bool autoRepeat) override;
    bool keyRelease(int keyId) override;

signals:
    // Emitted on the system-mouse thread.
    void sigMove(const QPoint &pos, int diX, int diY);

public slots:
    void timerPress();
    void handleMove(const QPoint &pos, int diX, int diY);

private:
    ObserveTouchMgr();
    void cursorToOverlayCentre();

    int m_observeKey = 0;
    QPointF m_observePoint;
    std::atomic<bool> m_looking{false};
    bool m_firstMove = true;
    QPointF m_dragPoint;
    QTimer m_pressTimer;
};
