#pragma once

#include "input/BaseTouch.h"

// Skill casting. Not built yet: it takes no input.
class SkillTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static SkillTouchMgr *getInstance();

    void liftSkill();

private:
    SkillTouchMgr() = default;
};
