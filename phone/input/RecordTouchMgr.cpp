#include "input/RecordTouchMgr.h"

#include <QMouseEvent>
#include <QWheelEvent>

RecordTouchMgr *RecordTouchMgr::getInstance()
{
    static RecordTouchMgr *instance = new RecordTouchMgr;
    return instance;
}

void RecordTouchMgr::setScript(int keyId, const QString &name)
{
    m_scripts.insert(keyId, name);
}

void RecordTouchMgr::clear()
{
    m_playing = false;
    m_scripts.clear();
}

void RecordTouchMgr::stopPlaying()
{
    // Only a key-started play would set the flag, and none starts yet; the
    // recorder's stop is reached from here once one does.
    m_playing = false;
}

void RecordTouchMgr::onPlayKmEnd()
{
    m_playing = false;
}

bool RecordTouchMgr::keyPress(int keyId, bool)
{
    return isBound(keyId);
}

bool RecordTouchMgr::keyRelease(int keyId)
{
    return isBound(keyId);
}

bool RecordTouchMgr::mousePress(QMouseEvent *event)
{
    return isBound(mouseButtonKeyId(event));
}

bool RecordTouchMgr::mouseRelease(QMouseEvent *event)
{
    return isBound(mouseButtonKeyId(event));
}

bool RecordTouchMgr::wheel(QWheelEvent *event)
{
    return isBound(wheelKeyId(event));
}
