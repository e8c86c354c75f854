/*
 * Turns a key, mouse button or wheel step into fingers at the points stored for it. setKey() fills
 * m_keyPoints; each handler looks the event's key up there, registers its points under the key id
 * and calls send(), and the release removes them under the same id. A wheel step has no release
 * event, so a single-shot timer per direction plays that part. A handler returns true for a mapped
 * key even when no finger went down.
 */
#include "input/SingleTouchMgr.h"

#include "input/DevInput.h"
#include "input/InputHost.h"

#include <QMouseEvent>
#include <QWheelEvent>

SingleTouchMgr *SingleTouchMgr::getInstance()
{
    static SingleTouchMgr *instance = new SingleTouchMgr;
    return instance;
}

SingleTouchMgr::SingleTouchMgr()
{
    for (QTimer *timer : {&m_wheelUpTimer, &m_wheelDownTimer}) {
        timer->setSingleShot(true);
        timer->setInterval(300);
    }
    connect(&m_wheelUpTimer, &QTimer::timeout, this, &SingleTouchMgr::timerWheelUpEnd);
    connect(&m_wheelDownTimer, &QTimer::timeout, this, &SingleTouchMgr::timerWheelDownEnd);
}

void SingleTouchMgr::setKey(int keyId, const QList<QPointF> &points)
{
    enabled = true;
    inputKinds |= inputKindOf(keyId);
    m_keyPoints.insert(keyId, points);
}

void SingleTouchMgr::clear()
{
    // releaseKeys() walks this map, so it has to run before the entries are dropped.
    m_keyPoints.clear();
    enabled = false;
    inputKinds = 0;
    m_lowerAreaBlock = false;
    m_wheelUpPending = false;
    m_wheelDownPending = false;
    m_wheelUpTimer.stop();
    m_wheelDownTimer.stop();
}

void SingleTouchMgr::releaseKeys()
{
    for (auto it = m_keyPoints.cbegin(); it != m_keyPoints.cend(); ++it)
        removePoints(it.key());
    send();
}

bool SingleTouchMgr::isBlocked(const QList<QPointF> &points) const
{
    if (!m_lowerAreaBlock || points.isEmpty())
        return false;
    DevInput *input = DevInput::instance();
    const int height = input && input->host() ? input->host()->overlayHeight() : 0;
    // The first point decides for the whole key: with a height of 1000, y 650 still passes and 651
    // is blocked.
    return points.first().y() > 0.65 * height;
}

bool SingleTouchMgr::isWheelTapPending(int keyId) const
{
    if (keyId == kKeyWheelUp)
        return m_wheelUpPending;
    if (keyId == kKeyWheelDown)
        return m_wheelDownPending;
    return false;
}

bool SingleTouchMgr::isMapped(int keyId)
{
    return m_keyPoints.contains(keyId);
}

void SingleTouchMgr::press(int keyId)
{
    setPoints(keyId, m_keyPoints.value(keyId));
    send();
}

bool SingleTouchMgr::keyPress(int keyId, bool autoRepeat)
{
    if (!acceptsKeys() || !isMapped(keyId))
        return false;
    // Auto-repeat and a blocked press are still consumed; they just put no finger down.
    if (!autoRepeat && !isBlocked(m_keyPoints.value(keyId)))
        press(keyId);
    return true;
}

bool SingleTouchMgr::keyRelease(int keyId)
{
    if (!acceptsKeys() || !isMapped(keyId))
        return false;
    // No block check here, so a finger put down before the block began can still be lifted.
    removePoints(keyId);
    send();
    return true;
}

bool SingleTouchMgr::mousePress(QMouseEvent *event)
{
    if (!acceptsMouseButtons())
        return false;
    const int key = mouseButtonKeyId(event);
    if (!isMapped(key))
        return false;
    if (!isBlocked(m_keyPoints.value(key)))
        press(key);
    return true;
}

bool SingleTouchMgr::mouseRelease(QMouseEvent *event)
{
    if (!acceptsMouseButtons())
        return false;
    const int key = mouseButtonKeyId(event);
    if (!isMapped(key))
        return false;
    removePoints(key);
    send();
    return true;
}

bool SingleTouchMgr::wheel(QWheelEvent *event)
{
    if (!acceptsWheel())
        return false;
    const int key = wheelKeyId(event);
    if (!isMapped(key))
        return false;
    // Steps during a running tap are swallowed without restarting the timer, so steady scrolling
    // doesn't stretch the tap.
    if (isWheelTapPending(key))
        return true;
    // Checked before the pending flag is set; otherwise a blocked step would also swallow the
    // steps of the next 300 ms.
    if (isBlocked(m_keyPoints.value(key)))
        return true;
    if (key == kKeyWheelUp) {
        m_wheelUpPending = true;
        m_wheelUpTimer.start();
    } else {
        m_wheelDownPending = true;
        m_wheelDownTimer.start();
    }
    press(key);
    return true;
}

void SingleTouchMgr::endWheelTap(int keyId)
{
    if (keyId == kKeyWheelUp)
        m_wheelUpPending = false;
    else
        m_wheelDownPending = false;
    removePoints(keyId);
    send();
}

void SingleTouchMgr::timerWheelUpEnd()
{
    // The slot is public and may run ahead of its timer; without the stop a second timeout would
    // follow.
    m_wheelUpTimer.stop();
    endWheelTap(kKeyWheelUp);
}

void SingleTouchMgr::timerWheelDownEnd()
{
    m_wheelDownTimer.stop();
    endWheelTap(kKeyWheelDown);
}

bool SingleTouchMgr::findKeyPoints(int keyId, QList<QPointF> *points) const
{
    auto found = m_keyPoints.constFind(keyId);
    if (found == m_keyPoints.cend())
        return false;
    *points = found.value();
    return true;
}
