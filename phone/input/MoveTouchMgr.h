#pragma once

#include "input/BaseTouch.h"

// Direction rocker. Its behaviour is a later piece of work; until then it takes no input.
class MoveTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static MoveTouchMgr *getInstance();

    void stopNavigation();

private:
    MoveTouchMgr() = default;
};
