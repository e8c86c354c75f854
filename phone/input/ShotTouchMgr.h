#pragma once

#include "input/BaseTouch.h"

// Shooter mode. Not built yet: it holds no configuration and takes no
// input.
class ShotTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static ShotTouchMgr *getInstance();

    bool isShotMode() const { return m_shotMode; }
    // Shooting mode will be entered again after a delay.
    bool isEnterPending() const { return m_enterPending; }
    // Leaves shooting mode now and returns to it after the delay.
    void reenterShotMode(int ms);
    void releaseShot();

private:
    bool m_shotMode = false;
    bool m_enterPending = false;

private:
    ShotTouchMgr() = default;
};
