/*
 * Turns left-button events into one finger and wheel events into a timed vertical swipe, and hands
 * right clicks on the launcher to the message bus. Whether a finger is down is read from the point
 * lists kept per source, so there is no separate flag to keep in step. A swipe begins in wheel, is
 * advanced by a timer slot that rearms itself, and ends in stopWheelDrag, which also prepares the
 * state for the next swipe.
 */
#include "input/MouseTouchMgr.h"

#include "bus/MessageCenter.h"
#include "input/DevInput.h"
#include "input/InputHost.h"
#include "input/ObserveTouchMgr.h"
#include "input/ShotTouchMgr.h"

#include <QMouseEvent>
#include <QVariant>
#include <QWheelEvent>

namespace {
QPointF rounded(const QPointF &p)
{
    return QPointF(qRound(p.x()), qRound(p.y()));
}

} // namespace

MouseTouchMgr *MouseTouchMgr::getInstance()
{
    static MouseTouchMgr *instance = new MouseTouchMgr;
    return instance;
}

MouseTouchMgr::MouseTouchMgr()
{
    m_wheelTimer.setSingleShot(true);
    connect(&m_wheelTimer, &QTimer::timeout, this, &MouseTouchMgr::timerUpdateWheelPos);
}

bool MouseTouchMgr::isLeftDown()
{
    return !points(kSourceMouseLeft).isEmpty();
}

// Each source is tested first, so nothing is sent for a finger that is not down.
void MouseTouchMgr::releaseTouches()
{
    if (isLeftDown()) {
        removePoints(kSourceMouseLeft);
        send();
    }
    if (!points(kSourceMouseWheel).isEmpty())
        stopWheelDrag();
}

bool MouseTouchMgr::mousePress(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        InputHost *h = host();
        if (!h || !h->foregroundApp().contains(QLatin1String("com.android.launcher3")))
            return false;
        // The bus is single-threaded, so the click is handed over here rather
        // than from a pool thread.
        const QVariant args = QVariantList{qRound(event->localPos().x()), qRound(event->localPos().y())};
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("RIGHTCLICK_TO_GUEST", &args);
        return true;
    }
    if (event->button() != Qt::LeftButton)
        return false;
    // While shot mode is on or pending, or a look drag runs, the press is consumed without putting
    // a finger down. The moves and the release that follow find isLeftDown false and are swallowed
    // as well.
    if (isLeftDown() || ShotTouchMgr::getInstance()->isShotMode()
        || ShotTouchMgr::getInstance()->isEnterPending()
        || ObserveTouchMgr::getInstance()->isLooking())
        return true;
    setPoints(kSourceMouseLeft, {rounded(event->localPos())});
    send();
    return true;
}

bool MouseTouchMgr::mouseRelease(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    if (isLeftDown()) {
        removePoints(kSourceMouseLeft);
        send();
    }
    return true;
}

bool MouseTouchMgr::mouseMove(QMouseEvent *event)
{
    // A Qt move event reports no single button, so the set of held buttons is tested instead.
    if (!(event->buttons() & Qt::LeftButton))
        return false;
    if (isLeftDown()) {
        setPoints(kSourceMouseLeft, {rounded(event->localPos())});
        send();
    }
    return true;
}

bool MouseTouchMgr::wheel(QWheelEvent *event)
{
    // Wheel events that arrive during a swipe are swallowed, not queued.
    if (m_wheelEnabled && !m_wheelDragActive && !ShotTouchMgr::getInstance()->isShotMode()
        && !ObserveTouchMgr::getInstance()->isLooking()) {
        m_wheelDragActive = true;
        startWheelDrag(event);
    }
    return true;
}

// With a window height of 1000, a negative delta gives a swipe of 200 pixels up and 1 to the
// right, in ten steps of (0.1, -20).
void MouseTouchMgr::startWheelDrag(QWheelEvent *event)
{
    InputHost *h = host();
    const double height = h ? h->windowHeight() : 0;
    const int delta = event->angleDelta().y();
    const QPointF p = event->position();
    QPointF end(0, 0);
    if (delta < 0)
        end = QPointF(p.x() + 1, p.y() - 0.2 * height);
    else if (delta > 0)
        end = QPointF(p.x() - 1, p.y() + 0.2 * height);
    m_wheelPos = p;
    m_wheelStep = (end - p) / 10;
    m_wheelSteps = 10;
    timerUpdateWheelPos();
}

void MouseTouchMgr::timerUpdateWheelPos()
{
    // The first call only arms the slow start and waits 10 ms; the finger goes down on the second.
    if (m_wheelFirstTick) {
        m_wheelSlowSteps = 3;
        m_wheelFirstTick = false;
        m_wheelTimer.start(10);
        return;
    }
    setPoints(kSourceMouseWheel, {m_wheelPos});
    send();
    const int a = m_wheelSteps;
    m_wheelSteps = a - 1;
    if (a == 0) {
        stopWheelDrag();
        return;
    }
    const int b = m_wheelSlowSteps;
    m_wheelSlowSteps = b - 1;
    if (b > 0) {
        m_wheelPos += m_wheelStep / 3;
        // The three slow thirds add up to one full step, so the counter is put back to 9 here (a
        // is 8). Nine full steps follow, and the contact made at a == 0 lies exactly on the end
        // point.
        if (b == 1)
            m_wheelSteps = a + 1;
    } else {
        m_wheelPos += m_wheelStep;
    }
    m_wheelTimer.start(10);
}

void MouseTouchMgr::stopWheelDrag()
{
    removePoints(kSourceMouseWheel);
    send();
    m_wheelTimer.stop();
    m_wheelDragActive = false;
    m_wheelFirstTick = true;
    m_wheelSlowSteps = 0;
}
