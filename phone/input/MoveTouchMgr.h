#pragma once

#include "input/BaseTouch.h"

// Direction rocker. Not built yet: it takes no input.
class MoveTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static MoveTouchMgr *getInstance();

    void stopNavigation();

private:
    MoveTouchMgr() = default;
};
