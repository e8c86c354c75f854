/*
 * Claims the key events of up to four configured keys and does nothing more with them, so a mapped
 * key counts as handled.
 */
#include "input/GAccelTouchMgr.h"

GAccelTouchMgr *GAccelTouchMgr::getInstance()
{
    static GAccelTouchMgr *instance = new GAccelTouchMgr;
    return instance;
}

void GAccelTouchMgr::setTiltKey(int direction, int keyId)
{
    if (direction >= 0 && direction < 4)
        m_keys[direction] = keyId;
    enabled = true;
    inputKinds = kInputKeyboard;
}

void GAccelTouchMgr::clear()
{
    for (int &key : m_keys)
        key = 0;
    enabled = false;
    inputKinds = 0;
}

bool GAccelTouchMgr::isMapped(int keyId)
{
    // Zero marks an unset slot; without this check key id 0 would match any empty one.
    if (keyId == 0)
        return false;
    for (int key : m_keys) {
        if (key == keyId)
            return true;
    }
    return false;
}

bool GAccelTouchMgr::keyPress(int keyId, bool)
{
    return acceptsKeys() && isMapped(keyId);
}

bool GAccelTouchMgr::keyRelease(int keyId)
{
    return acceptsKeys() && isMapped(keyId);
}
