#pragma once

#include "input/BaseTouch.h"

#include <QTimer>

// Four keys turn a 3D camera: the finger goes down at the centre and walks
// 10 pixels per tick in the held directions.
class View3dTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static View3dTouchMgr *getInstance();

    // 0 forward, 1 back, 2 left, 3 right.
    void setDirectionKey(int direction, int keyId);
    void setView(const QPointF &centre, int tickMs);
    void clear();
    void releaseView();
    bool isWalking() const { return m_viewTimer.isActive(); }

    bool isMapped(int keyId) override;
    bool keyPress(int keyId, bool autoRepeat) override;
    bool keyRelease(int keyId) override;

public slots:
    void timerUpdateNaviPos();

private:
    View3dTouchMgr();
    bool held(int direction) const;

    int m_keys[4] = {0, 0, 0, 0};
    QPointF m_centre;
    int m_tickMs = 10;
    QTimer m_viewTimer;
};
