#include "input/MacrosTouchMgr.h"

MacrosTouchMgr *MacrosTouchMgr::getInstance()
{
    static MacrosTouchMgr *instance = new MacrosTouchMgr;
    return instance;
}

