#pragma once

#include "input/BaseTouch.h"

// Look-around key. Not built yet: it holds no configuration and takes no
// input.
class ObserveTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static ObserveTouchMgr *getInstance();

    // The look-around key is held.
    bool isLooking() const { return m_looking; }
    void releaseLook();

private:
    bool m_looking = false;

private:
    ObserveTouchMgr() = default;
};
