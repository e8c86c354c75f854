#include "input/MobaAidTouchMgr.h"

MobaAidTouchMgr *MobaAidTouchMgr::getInstance()
{
    static MobaAidTouchMgr *instance = new MobaAidTouchMgr;
    return instance;
}

