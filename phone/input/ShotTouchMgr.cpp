#include "input/ShotTouchMgr.h"

ShotTouchMgr *ShotTouchMgr::getInstance()
{
    static ShotTouchMgr *instance = new ShotTouchMgr;
    return instance;
}

void ShotTouchMgr::reenterShotMode(int ms)
{
    Q_UNUSED(ms)
}

void ShotTouchMgr::releaseShot() {}
