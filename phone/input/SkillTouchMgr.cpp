#include "input/SkillTouchMgr.h"

SkillTouchMgr *SkillTouchMgr::getInstance()
{
    static SkillTouchMgr *instance = new SkillTouchMgr;
    return instance;
}

void SkillTouchMgr::liftSkill() {}
