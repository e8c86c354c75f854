#include "input/MoveTouchMgr.h"

MoveTouchMgr *MoveTouchMgr::getInstance()
{
    static MoveTouchMgr *instance = new MoveTouchMgr;
    return instance;
}

void MoveTouchMgr::stopNavigation() {}
