#pragma once

#include "input/BaseTouch.h"

#include <QSet>
#include <QTimer>

// The direction rocker: a finger put down beside the rocker's centre, taken
// through a short start-up sequence and then walked in timed steps towards
// the direction the four keys choose, or, in mouse-navigation mode, towards
// the cursor for a time that grows with the distance.
class MoveTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static MoveTouchMgr *getInstance();

    void clear();
    // 0 forward, 1 back, 2 left, 3 right.
    void setDirectionKey(int direction, int keyId);
    void setRocker(const QPointF &centre, int radius);
    void setStopMoveKey(int keyId);
    void setLockMoveKey(int keyId);
    void setAutoMoveDistance(float msPerPixel) { m_autoMoveDistance = msPerPixel; }
    // 0 smooth, 1 direct, 2 touch.
    void setWasdMode(int mode) { m_mode = mode; }
    void setSprintMode(bool on) { m_sprint = on; }
    void setMoveByMouse(bool on, int requesterId);
    void refreshMoveByMouse(int stopAfterMs, bool onlyWhenDown);
    void startStopTimer(int ms);
    void stopNavigation();

    bool isMoving() const { return m_moving; }
    bool isLocked() const { return m_locked; }
    int stopInterval() const { return m_stopInterval; }
    bool isStopTimerActive() const { return m_stopTimer.isActive(); }
    bool isAdjusting() const { return m_adjustTimer.isActive() || m_adjustCount > 0; }
    // Offset for a cursor position in window coordinates; sets the stop interval.
    QPointF cursorOffset(const QPointF &pos);

    bool isMapped(int keyId) override;
    bool keyPress(int keyId, bool autoRepeat) override;
    bool keyRelease(int keyId) override;
    bool mousePress(QMouseEvent *event) override;
    bool mouseRelease(QMouseEvent *event) override;
    bool mouseMove(QMouseEvent *event) override;

public slots:
    void timerUpdateNaviPos();
    void timerStopNaviPos();
    void timerAdjustNaviPos();
    void timerTouchMode();

private:
    MoveTouchMgr();
    void putFinger(const QPointF &at);
    void moveTo(const QPointF &offset);
    void updateDirection(int pressedKey);
    void navigateTo(const QPointF &pos, bool alreadyDown);
    void toggleLock();
    QPointF cursorInRender() const;
    bool held(int keyId) const;

    int m_keys[4] = {0, 0, 0, 0};
    int m_stopKey = 0;
    int m_lockKey = 0;
    int m_radius = 0;
    QPointF m_centre;
    QPointF m_current;
    QPointF m_target;
    QPointF m_step;
    int m_steps = 0;
    int m_mode = 0;
    bool m_firstMove = true;
    int m_adjustCount = 0;
    QPointF m_adjustStep;
    bool m_moving = false;
    bool m_locked = false;
    int m_stopInterval = 0;
    float m_autoMoveDistance = 1.5f;
    bool m_sprint = false;
    bool m_delayedStart = false;
    bool m_fullStart = false;
    QSet<int> m_mouseFollowers;
    QTimer m_updateTimer;
    QTimer m_stopTimer;
    QTimer m_adjustTimer;
    QTimer m_touchModeTimer;
};
