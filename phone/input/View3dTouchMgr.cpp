/*
 * Turns held direction keys into a dragging finger. A key press or release calls
 * timerUpdateNaviPos at once, and that method re-arms a one-shot timer while a direction is held,
 * so the walk keeps itself going. It asks KeyStateProvider for the held state instead of tracking
 * events, so the provider must already know of a press or release when keyPress or keyRelease is
 * called.
 */
#include "input/View3dTouchMgr.h"

#include "input/DevInput.h"
#include "input/KeyStateProvider.h"

View3dTouchMgr *View3dTouchMgr::getInstance()
{
    static View3dTouchMgr *instance = new View3dTouchMgr;
    return instance;
}

View3dTouchMgr::View3dTouchMgr()
{
    m_viewTimer.setSingleShot(true);
    connect(&m_viewTimer, &QTimer::timeout, this, &View3dTouchMgr::timerUpdateNaviPos);
}

void View3dTouchMgr::setDirectionKey(int direction, int keyId)
{
    if (direction >= 0 && direction < 4)
        m_keys[direction] = keyId;
}

void View3dTouchMgr::setView(const QPointF &centre, int tickMs)
{
    enabled = true;
    inputKinds = kInputKeyboard;
    m_centre = centre;
    m_tickMs = tickMs;
}

void View3dTouchMgr::clear()
{
    m_viewTimer.stop();
    for (int &key : m_keys)
        key = 0;
    m_centre = QPointF(0, 0);
    m_tickMs = 10;
    enabled = false;
    inputKinds = 0;
}

void View3dTouchMgr::releaseView()
{
    m_viewTimer.stop();
    removePoints(kSourceView3d);
    send();
}

bool View3dTouchMgr::held(int direction) const
{
    const int key = m_keys[direction];
    return key != 0 && KeyStateProvider::current()->isKeyHeld(key);
}

void View3dTouchMgr::timerUpdateNaviPos()
{
    const bool forward = held(0), back = held(1), left = held(2), right = held(3);
    const int dy = (forward ? -10 : 0) + (back ? 10 : 0);
    const int dx = left && !right ? -10 : (right && !left ? 10 : 0);
    // Opposite keys held together cancel the movement but keep the finger down; it lifts once no
    // direction is held.
    if (!forward && !back && !left && !right) {
        m_viewTimer.stop();
        removePoints(kSourceView3d);
        send();
        return;
    }
    const QList<QPointF> current = points(kSourceView3d);
    // The first call puts the finger on the centre without moving it. With centre (640, 360) and
    // forward held, the points are (640, 360), (640, 350), (640, 340).
    const QPointF point = current.isEmpty() ? m_centre : current.first() + QPointF(dx, dy);
    setPoints(kSourceView3d, {point});
    m_viewTimer.start(m_tickMs);
    send();
}

bool View3dTouchMgr::isMapped(int keyId)
{
    // 0 marks an unset slot, so without this check it would match an unassigned direction.
    if (keyId == 0)
        return false;
    for (int key : m_keys) {
        if (key == keyId)
            return true;
    }
    return false;
}

bool View3dTouchMgr::keyPress(int keyId, bool autoRepeat)
{
    if (!acceptsKeys() || !isMapped(keyId))
        return false;
    // Auto-repeat is consumed without a step; each extra call would move the finger ahead of the
    // timer.
    if (!autoRepeat)
        timerUpdateNaviPos();
    return true;
}

bool View3dTouchMgr::keyRelease(int keyId)
{
    if (!acceptsKeys() || !isMapped(keyId))
        return false;
    timerUpdateNaviPos();
    return true;
}
