#pragma once

#include "input/BaseTouch.h"

// Mini-map, score-board and sight keys of arena games. Their behaviour is a later piece of work; until then it takes no input.
class MobaAidTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static MobaAidTouchMgr *getInstance();

private:
    MobaAidTouchMgr() = default;
};
