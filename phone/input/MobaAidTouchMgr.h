#pragma once

#include "input/BaseTouch.h"

// Mini-map, score-board and sight keys of arena games. Not built yet: it
// takes no input.
class MobaAidTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static MobaAidTouchMgr *getInstance();

private:
    MobaAidTouchMgr() = default;
};
