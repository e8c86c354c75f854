/*
 * Drags a look-around finger with relative mouse movement while one key is held. keyPress clears
 * other touches, suspends shot mode and starts a short delay; timerPress then puts the finger
 * down, handleMove drags it and releaseLook lifts it. Shot mode is handed back through the
 * enter-pending mark in ShotTouchMgr, which keyPress sets and keyRelease turns into a timed
 * return. The view rectangle and sensitivity come from ShotTouchMgr too.
 */
#include "input/ObserveTouchMgr.h"

#include "common/CursorClip.h"
#include "input/DevInput.h"
#include "input/DiMouseThread.h"
#include "input/InputHost.h"
#include "input/KeyStateProvider.h"
#include "input/MobaAidTouchMgr.h"
#include "input/MouseTouchMgr.h"
#include "input/ShotTouchMgr.h"
#include "keymap/MobaConfigCache.h"
#include "platform/CursorController.h"

namespace {
constexpr int kPressDelayMs = 100;
constexpr int kEnterAfterTapMs = 100;
constexpr int kEnterAfterLookMs = 150;
} // namespace

ObserveTouchMgr *ObserveTouchMgr::getInstance()
{
    static ObserveTouchMgr *instance = new ObserveTouchMgr;
    return instance;
}

ObserveTouchMgr::ObserveTouchMgr()
{
    m_pressTimer.setSingleShot(true);
    connect(&m_pressTimer, &QTimer::timeout, this, &ObserveTouchMgr::timerPress);
    // Queued, so an emit from another thread is handled on this object's own thread.
    connect(this, &ObserveTouchMgr::sigMove, this, &ObserveTouchMgr::handleMove, Qt::QueuedConnection);
}

void ObserveTouchMgr::setKey(int keyId, const QPointF &point)
{
    ShotTouchMgr *shot = ShotTouchMgr::getInstance();
    // The game settings are shared with shot mode; whichever key is set first after a reload loads
    // them, and clearing the mark prevents a second load here.
    if (shot->isReloadPending()) {
        shot->loadGameSettings();
        shot->setReloadPending(false);
    }
    enabled = true;
    inputKinds = kInputKeyboard;
    m_observeKey = keyId;
    m_observePoint = point;
}

void ObserveTouchMgr::clear()
{
    m_pressTimer.stop();
    m_looking = false;
    enabled = false;
    inputKinds = 0;
    m_observeKey = 0;
    m_observePoint = QPointF(0, 0);
}

bool ObserveTouchMgr::isMapped(int keyId)
{
    return keyId != 0 && keyId == m_observeKey;
}

bool ObserveTouchMgr::keyPress(int keyId, bool autoRepeat)
{
    if (!acceptsKeys() || !isMapped(keyId))
        return false;
    if (autoRepeat || m_looking)
        return true;
    // Lifts the left-button finger or wheel swipe first, so it does not stay down beside the look
    // finger.
    MouseTouchMgr::getInstance()->releaseTouches();
    ShotTouchMgr *shot = ShotTouchMgr::getInstance();
    // A return to shot mode that is already counting down is turned back into a pending one, so it
    // cannot fire during the look.
    if (shot->isEnterTimerActive()) {
        shot->stopEnterTimer();
        shot->setEnterPending(true);
    }
    if (shot->isShotMode()) {
        shot->setEnterPending(true);
        shot->switchShotMode(0);
    }
    // A key released within this delay never puts a finger down.
    m_pressTimer.start(kPressDelayMs);
    return true;
}

void ObserveTouchMgr::cursorToOverlayCentre()
{
    InputHost *h = host();
    if (!h)
        return;
    const QPoint corner = h->overlayGlobalTopLeft();
    DiMouseThread::getInstance()->setOverlayCorner(corner);
    CursorController::instance()->warp(corner + QPoint(h->overlayWidth() / 2, h->overlayHeight() / 2));
}

void ObserveTouchMgr::timerPress()
{
    // Tests call the timer slot directly.
    m_pressTimer.stop();
    setCursorClipReason(ClipReasonObserve, true);
    InputHost *h = host();
    QPointF start = m_observePoint;
    const QString app = currentApp();
    MobaConfigCache *moba = MobaConfigCache::instance();
    if (h && moba->hasPackage(app)) {
        const MobaConfig cfg = moba->getConfig(app);
        const double w = h->overlayWidth(), ht = h->overlayHeight();
        const QPoint origin = h->videoOrigin();
        // Both fractions are scaled by the height, and x is measured from the right edge. For a
        // 2000 by 1000 overlay at origin 0, fractions 0.2 and 0.3 give (1800, 300).
        start = QPointF(w - ht * cfg.mapViewPreX + origin.x(), ht * cfg.mapViewPreY + origin.y());
    }
    if (h && ShotTouchMgr::getInstance()->hasViewCentre()) {
        h->setBlankCursor();
        cursorToOverlayCentre();
    } else if (h) {
        DiMouseThread::getInstance()->setOverlayCorner(h->overlayGlobalTopLeft());
    }
    m_firstMove = true;
    m_looking = true;
    m_dragPoint = start;
    setPoints(kSourceObserve, {m_dragPoint});
    send();
}

void ObserveTouchMgr::handleMove(const QPoint &pos, int diX, int diY)
{
    if (!m_looking || m_observeKey == 0 || !KeyStateProvider::current()->isKeyHeld(m_observeKey))
        return;
    ShotTouchMgr *shot = ShotTouchMgr::getInstance();
    const QRect r = shot->viewRect();
    const bool centred = shot->hasViewCentre();
    // When the cursor leaves the view it is warped back to the centre. The finger stays where it
    // is, and the next movement is dropped so that it does not jump.
    if (centred && !r.contains(pos)) {
        cursorToOverlayCentre();
        m_firstMove = true;
        return;
    }
    QPointF movement(0, 0);
    if (m_firstMove) {
        m_firstMove = false;
    } else {
        const double k = centred ? shot->sensitivityX() : 1.0;
        movement = QPointF(k * diX, k * diY);
    }
    QPointF next = m_dragPoint + movement;
    // Each axis is checked on its own, so the finger slides along an edge: at x 990 with the right
    // edge at 1000, a movement of (20, 5) changes only y.
    if (shot->hasViewEdge()) {
        if (next.x() < r.left() || next.x() > r.right())
            next.setX(m_dragPoint.x());
        if (next.y() < r.top() || next.y() > r.bottom())
            next.setY(m_dragPoint.y());
    }
    m_dragPoint = next;
    setPoints(kSourceObserve, {m_dragPoint});
    send();
}

bool ObserveTouchMgr::keyRelease(int keyId)
{
    if (!acceptsKeys() || !isMapped(keyId))
        return false;
    ShotTouchMgr *shot = ShotTouchMgr::getInstance();
    // The delay was still running, so there is no finger to lift and the cursor was not changed;
    // only a pending shot mode has to be resumed.
    if (m_pressTimer.isActive()) {
        m_pressTimer.stop();
        if (shot->isEnterPending())
            shot->startEnterTimer(kEnterAfterTapMs);
    } else if (m_looking) {
        releaseLook();
        // The arrow cursor returns only if shot mode is not about to resume.
        if (shot->isEnterPending()) {
            shot->startEnterTimer(kEnterAfterLookMs);
        } else if (shot->hasViewCentre()) {
            if (InputHost *h = host())
                h->restoreArrowCursor();
        }
    }
    return true;
}

// Both view fingers are removed before one send, so they leave in the same update. Clearing the
// clip reason matches the one set in timerPress.
void ObserveTouchMgr::releaseLook()
{
    m_pressTimer.stop();
    m_looking = false;
    if (ShotTouchMgr::getInstance()->hasViewCentre())
        removePoints(kSourceShotView);
    removePoints(kSourceObserve);
    send();
    setCursorClipReason(ClipReasonObserve, false);
    // A sight finger still down is released along with the look.
    if (hasPoints(kSourceMobaSight))
        MobaAidTouchMgr::getInstance()->releaseSight();
}
