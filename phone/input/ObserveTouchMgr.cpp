#include "input/ObserveTouchMgr.h"

ObserveTouchMgr *ObserveTouchMgr::getInstance()
{
    static ObserveTouchMgr *instance = new ObserveTouchMgr;
    return instance;
}

void ObserveTouchMgr::releaseLook() {}
