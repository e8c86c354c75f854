/*
 * Plays a stored track with one finger, kSourceSwipe, shared by all keys, so a new swipe replaces
 * the running one. startSwipe() copies the track to m_remaining and timerUpdatePos() sends a point
 * and rearms itself until one is left. The finger then rests there until stopSwipe(), called when
 * m_activeKey is released or, for a wheel step, when its 300 ms timer ends.
 */
#include "input/SwipeTouchMgr.h"

#include "input/DevInput.h"

#include <QMouseEvent>
#include <QWheelEvent>

SwipeTouchMgr *SwipeTouchMgr::getInstance()
{
    static SwipeTouchMgr *instance = new SwipeTouchMgr;
    return instance;
}

SwipeTouchMgr::SwipeTouchMgr()
{
    m_swipeTimer.setSingleShot(true);
    connect(&m_swipeTimer, &QTimer::timeout, this, &SwipeTouchMgr::timerUpdatePos);
    for (QTimer *timer : {&m_wheelUpTimer, &m_wheelDownTimer}) {
        timer->setSingleShot(true);
        timer->setInterval(300);
    }
    connect(&m_wheelUpTimer, &QTimer::timeout, this, &SwipeTouchMgr::timerWheelUpEnd);
    connect(&m_wheelDownTimer, &QTimer::timeout, this, &SwipeTouchMgr::timerWheelDownEnd);
}

void SwipeTouchMgr::setTrack(int keyId, const QList<QPointF> &track)
{
    enabled = true;
    inputKinds |= inputKindOf(keyId);
    m_tracks.insert(keyId, track);
}

// Resets the state but sends nothing; lifting a finger is the job of stopSwipe().
void SwipeTouchMgr::clear()
{
    m_swipeTimer.stop();
    m_wheelUpTimer.stop();
    m_wheelDownTimer.stop();
    m_tracks.clear();
    m_remaining.clear();
    m_activeKey = 0;
    m_wheelUpPending = false;
    m_wheelDownPending = false;
    enabled = false;
    inputKinds = 0;
}

void SwipeTouchMgr::stopSwipe()
{
    m_swipeTimer.stop();
    m_remaining.clear();
    removePoints(kSourceSwipe);
    send();
}

void SwipeTouchMgr::startSwipe(int keyId)
{
    if (m_swipeTimer.isActive())
        stopSwipe();
    // An idle timer can still mean a finger resting on the end of the last track. It is lifted and
    // sent first, so the new swipe starts as a fresh touch instead of a jump.
    if (hasPoints(kSourceSwipe)) {
        removePoints(kSourceSwipe);
        send();
    }
    m_activeKey = keyId;
    // A copy, as the points are consumed while the stored track has to serve the next press.
    m_remaining = m_tracks.value(keyId);
    timerUpdatePos();
}

void SwipeTouchMgr::timerUpdatePos()
{
    if (m_remaining.isEmpty())
        return;
    setPoints(kSourceSwipe, {m_remaining.first()});
    send();
    // The last point stays in the list and starts no timer: three points go out at 0, 5 and 10 ms.
    if (m_remaining.size() > 1) {
        m_remaining.removeFirst();
        m_swipeTimer.start(5);
    }
}

bool SwipeTouchMgr::isMapped(int keyId)
{
    return m_tracks.contains(keyId);
}

bool SwipeTouchMgr::keyPress(int keyId, bool autoRepeat)
{
    if (!acceptsKeys() || !isMapped(keyId))
        return false;
    if (!autoRepeat)
        startSwipe(keyId);
    return true;
}

bool SwipeTouchMgr::keyRelease(int keyId)
{
    if (!acceptsKeys() || !isMapped(keyId))
        return false;
    // If key B starts while A is held, B owns the finger, and the release of A is consumed without
    // stopping it.
    if (keyId == m_activeKey)
        stopSwipe();
    return true;
}

bool SwipeTouchMgr::mousePress(QMouseEvent *event)
{
    if (!acceptsMouseButtons())
        return false;
    const int key = mouseButtonKeyId(event);
    if (!isMapped(key))
        return false;
    startSwipe(key);
    return true;
}

bool SwipeTouchMgr::mouseRelease(QMouseEvent *event)
{
    if (!acceptsMouseButtons())
        return false;
    const int key = mouseButtonKeyId(event);
    if (!isMapped(key))
        return false;
    if (key == m_activeKey)
        stopSwipe();
    return true;
}

bool SwipeTouchMgr::wheel(QWheelEvent *event)
{
    if (!acceptsWheel())
        return false;
    const int key = wheelKeyId(event);
    if (!isMapped(key))
        return false;
    if (key == kKeyWheelUp) {
        // Steps in the same direction are swallowed while a wheel swipe is pending. With 5 ms per
        // point, a track of more than about 60 points is cut off by the 300 ms limit.
        if (m_wheelUpPending)
            return true;
        m_wheelUpPending = true;
        startSwipe(key);
        m_wheelUpTimer.start();
    } else {
        if (m_wheelDownPending)
            return true;
        m_wheelDownPending = true;
        startSwipe(key);
        m_wheelDownTimer.start();
    }
    return true;
}

void SwipeTouchMgr::endWheelSwipe(int keyId)
{
    if (keyId == kKeyWheelUp)
        m_wheelUpPending = false;
    else
        m_wheelDownPending = false;
    // Another key or the other wheel direction may have taken the finger over since; its swipe
    // goes on.
    if (keyId == m_activeKey)
        stopSwipe();
}

void SwipeTouchMgr::timerWheelUpEnd()
{
    m_wheelUpTimer.stop();
    endWheelSwipe(kKeyWheelUp);
}

void SwipeTouchMgr::timerWheelDownEnd()
{
    // Keeps a direct call of this slot from being followed by the timer's own timeout.
    m_wheelDownTimer.stop();
    endWheelSwipe(kKeyWheelDown);
}

bool SwipeTouchMgr::findTrack(int keyId, QList<QPointF> *track) const
{
    auto found = m_tracks.constFind(keyId);
    // *track keeps its old content when the key has no entry.
    if (found == m_tracks.cend())
        return false;
    *track = found.value();
    return true;
}
