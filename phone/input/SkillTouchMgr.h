#pragma once

#include "input/BaseTouch.h"

// Skill casting. Its behaviour is a later piece of work; until then it takes no input.
class SkillTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static SkillTouchMgr *getInstance();

    void liftSkill();

private:
    SkillTouchMgr() = default;
};
