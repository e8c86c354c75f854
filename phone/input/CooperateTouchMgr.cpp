/*
 * Gives a key one tap on press and another on release, at two separate points. setKey() fills both
 * maps under the same key id and clear() empties them together. Keyboard and mouse handlers look
 * the point up and hand it to tap(), which uses the key id as source id.
 */
#include "input/CooperateTouchMgr.h"

#include <QMouseEvent>
#include <QTimer>

CooperateTouchMgr *CooperateTouchMgr::getInstance()
{
    static CooperateTouchMgr *instance = new CooperateTouchMgr;
    return instance;
}

CooperateTouchMgr::CooperateTouchMgr()
{
    clear();
}

void CooperateTouchMgr::setKey(int keyId, const QPoint &pressPoint, const QPoint &releasePoint)
{
    enabled = true;
    // Kinds add up over the keys: a right button (2) and a letter key (1) give 3, so both handler
    // groups answer.
    inputKinds |= inputKindOf(keyId);
    m_pressPoints.insert(keyId, pressPoint);
    m_releasePoints.insert(keyId, releasePoint);
}

void CooperateTouchMgr::clear()
{
    inputKinds = 0;
    enabled = false;
    m_pressPoints.clear();
    m_releasePoints.clear();
}

void CooperateTouchMgr::tap(int keyId, const QPoint &point, int ms)
{
    setPoints(keyId, {QPointF(point)});
    send();
    QTimer::singleShot(ms, this, DelayedRelease(keyId));
}

bool CooperateTouchMgr::isMapped(int keyId)
{
    return m_pressPoints.contains(keyId);
}

bool CooperateTouchMgr::keyPress(int keyId, bool autoRepeat)
{
    if (!acceptsKeys() || !isMapped(keyId))
        return false;
    // Auto-repeats are consumed without a tap, so holding the key taps once and later managers do
    // not see the repeats.
    if (!autoRepeat)
        tap(keyId, m_pressPoints.value(keyId));
    return true;
}

bool CooperateTouchMgr::keyRelease(int keyId)
{
    if (!acceptsKeys() || !isMapped(keyId))
        return false;
    tap(keyId, m_releasePoints.value(keyId));
    return true;
}

bool CooperateTouchMgr::mousePress(QMouseEvent *event)
{
    if (!acceptsMouseButtons())
        return false;
    const int key = mouseButtonKeyId(event);
    if (!isMapped(key))
        return false;
    tap(key, m_pressPoints.value(key));
    return true;
}

bool CooperateTouchMgr::mouseRelease(QMouseEvent *event)
{
    if (!acceptsMouseButtons())
        return false;
    const int key = mouseButtonKeyId(event);
    if (!isMapped(key))
        return false;
    tap(key, m_releasePoints.value(key));
    return true;
}
