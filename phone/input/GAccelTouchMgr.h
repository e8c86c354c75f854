#pragma once

#include "input/BaseTouch.h"

// The four tilt keys of a configuration: consumed, nothing sent.
class GAccelTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static GAccelTouchMgr *getInstance();

    // 0 up, 1 down, 2 left, 3 right.
    void setTiltKey(int direction, int keyId);
    void clear();

    bool isMapped(int keyId) override;
    bool keyPress(int keyId, bool autoRepeat) override;
    bool keyRelease(int keyId) override;

private:
    GAccelTouchMgr() = default;
    int m_keys[4] = {0, 0, 0, 0};
};
