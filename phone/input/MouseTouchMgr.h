#pragma once

#include "input/BaseTouch.h"

#include <QTimer>

// Last in the mouse chains: the left button is a finger under the cursor, a
// wheel step a short vertical swipe, and a right click on the phone's home
// screen goes to the phone. Works without configuration.
class MouseTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static MouseTouchMgr *getInstance();

    void setWheelEnabled(bool on) { m_wheelEnabled = on; }
    bool isWheelDragActive() const { return m_wheelDragActive; }
    void releaseTouches();
    void startWheelDrag(QWheelEvent *event);
    void stopWheelDrag();

    bool mousePress(QMouseEvent *event) override;
    bool mouseRelease(QMouseEvent *event) override;
    bool mouseMove(QMouseEvent *event) override;
    bool wheel(QWheelEvent *event) override;

public slots:
    void timerUpdateWheelPos();

private:
    MouseTouchMgr();
    static bool isLeftDown();

    bool m_wheelEnabled = true;
    bool m_wheelDragActive = false;
    bool m_wheelFirstTick = true;
    int m_wheelSteps = 0;
    int m_wheelSlowSteps = 0;
    QPointF m_wheelPos;
    QPointF m_wheelStep;
    QTimer m_wheelTimer;
};
