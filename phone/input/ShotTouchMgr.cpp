/*
 * Turns mouse movement into a dragged view finger, and the left button into a fire touch, while
 * shooting mode is on. Keys, buttons, the wheel and the timers reach switchShotMode(), which puts
 * the view finger down or lifts it. Movement arrives at handleMoveShotMode(), which sums the
 * steps, scales the sum with curveX() and curveY() and adds it to m_viewStart. When the finger has
 * to start over, reenterShotMode() leaves the mode and m_enterTimer brings it back.
 */
#include "input/ShotTouchMgr.h"

#include "common/CursorClip.h"
#include "config/VMInfo.h"
#include "input/DevInput.h"
#include "input/DiMouseThread.h"
#include "input/InputHost.h"
#include "input/MouseTouchMgr.h"
#include "input/ObserveTouchMgr.h"
#include "keymap/KeyMappingCache.h"
#include "platform/CursorController.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QStringList>
#include <QWheelEvent>

#include <cmath>

namespace {
// Further notches in the same direction within this time are consumed without effect, so a quick
// burst toggles the mode once.
constexpr int kWheelToggleMs = 200;
constexpr int kRepairWindowMs = 300;
constexpr int kCursorRightShift = 20;

// Counts from its own first call, so only differences between two values mean something.
qint64 steadyMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}
} // namespace

ShotTouchMgr *ShotTouchMgr::getInstance()
{
    static ShotTouchMgr *instance = new ShotTouchMgr;
    return instance;
}

ShotTouchMgr::ShotTouchMgr()
{
    m_enterTimer.setSingleShot(true);
    m_repairTimer.setSingleShot(true);
    connect(&m_enterTimer, &QTimer::timeout, this, &ShotTouchMgr::timerEnterShot);
    connect(&m_repairTimer, &QTimer::timeout, this, &ShotTouchMgr::timerRepairView);
    // Queued, because the signal is emitted on the system-mouse thread while the handler works
    // with timers and the cursor on this object's thread.
    connect(this, &ShotTouchMgr::sigMoveShotView, this, &ShotTouchMgr::handleMoveShotMode, Qt::QueuedConnection);
}

void ShotTouchMgr::setClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
}

qint64 ShotTouchMgr::now() const
{
    return m_clock ? m_clock() : steadyMs();
}

void ShotTouchMgr::clear()
{
    enabled = false;
    inputKinds = 0;
    m_aimKey = 0;
    m_firePos = QPointF(0, 0);
    m_viewCentre = QPointF(0, 0);
    m_accumulated = QPointF(0, 0);
    m_shotMode = false;
    m_enterPending = false;
    m_baselinePending = false;
    m_fireByView = false;
    m_mouseMoveMode = false;
    m_wheelUpPending = false;
    m_wheelDownPending = false;
    m_enterTimer.stop();
    m_repairTimer.stop();
}

// Both results are at least 1, since scaleX() and scaleY() divide by them.
void ShotTouchMgr::phoneSides(double *longSide, double *shortSide) const
{
    const VMInfo *info = VMInfo::get();
    int a = info ? info->phoneWidth : 0;
    int b = info ? info->phoneHeight : 0;
    if (a <= 0 || b <= 0) {
        // Without a phone size the overlay stands for the phone.
        InputHost *h = host();
        a = h ? h->overlayWidth() : 1;
        b = h ? h->overlayHeight() : 1;
    }
    *longSide = qMax(1, qMax(a, b));
    *shortSide = qMax(1, qMin(a, b));
}

// Overlay pixels per phone pixel along the width, which is matched with the phone's long side: an
// overlay 1200 wide for a phone 2400 long gives 0.5.
double ShotTouchMgr::scaleX() const
{
    double l = 1, s = 1;
    phoneSides(&l, &s);
    InputHost *h = host();
    return h ? h->overlayWidth() / l : 1.0;
}

double ShotTouchMgr::scaleY() const
{
    double l = 1, s = 1;
    phoneSides(&l, &s);
    InputHost *h = host();
    return h ? h->overlayHeight() / s : 1.0;
}

void ShotTouchMgr::loadGameSettings()
{
    KeyMappingCache *cache = KeyMappingCache::instance();
    const QString app = currentApp();
    const ShootExtras extras = cache->shootExtras(cache->configPackage(app));
    m_exitDelay = extras.shootViewDelay;
    // A negative delay switches the edge check off; otherwise it is the pause before the finger
    // goes down again.
    m_hasViewEdge = m_exitDelay >= 0;
    m_repairCount = extras.shootViewRepair;
    m_viewOffset = QPoint(extras.shootViewOffsetX, extras.shootViewOffsetY);
    double l = 1, s = 1;
    phoneSides(&l, &s);
    const QStringList parts = extras.shootViewEdgeEx.split(QLatin1Char(':'));
    // Anything but four parts falls back to margins of 10 phone pixels.
    if (extras.shootViewEdgeEx.isEmpty() || parts.size() != 4) {
        for (int &m : m_margins)
            m = 10;
    } else {
        const double side[4] = {l, s, l, s};
        for (int i = 0; i < 4; ++i)
            m_margins[i] = int(parts.at(i).toInt() * side[i] / 100);
    }
    // The value is a set of bits: 5, for instance, turns on the curve and the reset after a pause,
    // but neither the vertical boost nor firing with the view finger.
    const int bits = cache->touchAlgorithm(1, app);
    m_curveOn = bits & 1;
    m_boostY = bits & 2;
    m_resetOnJump = bits & 4;
    m_fireWithView = bits & 8;
}

void ShotTouchMgr::setAimKey(int keyId, const QPointF &point, float s, float v)
{
    // Has to come before the centre is worked out below, which uses the m_viewOffset loaded here.
    if (reloadPending) {
        loadGameSettings();
        reloadPending = false;
    }
    enabled = true;
    m_aimKey = keyId;
    inputKinds |= inputKindOf(keyId);
    // The offset is in phone pixels with y pointing up, hence the minus: at a scale of 0.5, an
    // offset of 65, 65 moves the centre 32.5 right and 32.5 up.
    m_viewCentre = point + QPointF(scaleX() * m_viewOffset.x(), -scaleY() * m_viewOffset.y());
    // Squaring makes the factor grow faster at high settings: 1 gives 0.6, 2 gives 2.1, and 0
    // still leaves 0.1.
    m_sensX = (s * s + 0.2f) / 2;
    m_sensY = (v * v + 0.2f) / 2;
}

void ShotTouchMgr::setFirePos(const QPointF &point)
{
    enabled = true;
    inputKinds |= kInputMouseButton;
    m_firePos = point;
}

void ShotTouchMgr::resetDrag()
{
    // The next movement only records its position, so a cursor jump made in between is not taken
    // for a drag.
    m_baselinePending = true;
    m_lastDelta = QPointF(0, 0);
    m_accumulated = QPointF(0, 0);
    m_lastPos = QPointF(0, 0);
}

void ShotTouchMgr::switchShotMode(int mode)
{
    // While the look-around finger is down a request is dropped, not kept for later.
    if (ObserveTouchMgr::getInstance()->isLooking())
        return;
    const bool on = m_shotMode;
    if ((mode == 0 || mode == 1) && on == (mode == 1))
        return;
    InputHost *h = host();
    if (on) {
        if (h)
            h->setWindowMouseTracking(true);
        m_shotMode = false;
        removePoints(kSourceShotView);
    } else {
        MouseTouchMgr::getInstance()->releaseTouches();
        if (h)
            h->clearMousePressed();
        if (h && h->isWindowVisible()) {
            h->setWindowMouseTracking(false);
            m_shotMode = true;
            m_viewStart = m_viewCentre;
            setPoints(kSourceShotView, {m_viewStart});
            if (m_resetOnJump)
                m_lastMoveTick = now();
        } else {
            // A hidden window takes no shooting mode.
            m_enterPending = false;
            return;
        }
    }
    send();
    resetDrag();
    // A leave made by reenterShotMode() ends here, which keeps the cursor hidden and clipped
    // through the short gap. timerEnterShot() clears the flag first, so the entry runs on and
    // recentres the cursor.
    if (m_enterPending)
        return;
    recenterCursor();
    setCursorClipReason(ClipReasonShot, m_shotMode);
    if (h) {
        if (m_shotMode)
            h->setBlankCursor();
        else
            h->restoreArrowCursor();
    }
}

void ShotTouchMgr::recenterCursor()
{
    InputHost *h = host();
    if (!h)
        return;
    const QPoint corner = h->overlayGlobalTopLeft();
    DiMouseThread::getInstance()->setOverlayCorner(corner);
    CursorController *cursor = CursorController::instance();
    cursor->warp(corner + QPoint(h->overlayWidth() / 2 + kCursorRightShift, h->overlayHeight() / 2));
    // Read back rather than assumed from the warp, so the next difference starts where the cursor
    // really is.
    m_lastPos = cursor->position() - corner;
    m_lastDelta = QPointF(0, 0);
}

void ShotTouchMgr::reenterShotMode(int ms)
{
    // Set before the switch, which reads it to leave the cursor alone.
    m_enterPending = true;
    switchShotMode(0);
    m_enterTimer.start(ms);
    m_repairTimer.stop();
}

void ShotTouchMgr::releaseShot()
{
    m_fireByView = false;
    // Cleared before the switch below, which would otherwise stop early and leave the cursor
    // hidden and clipped.
    m_enterPending = false;
    m_enterTimer.stop();
    if (hasPoints(kSourceShotFire)) {
        removePoints(kSourceShotFire);
        send();
    }
    if (m_shotMode)
        switchShotMode(0);
}

void ShotTouchMgr::timerEnterShot()
{
    // Tests call the timer slots directly.
    m_enterTimer.stop();
    m_enterPending = false;
    switchShotMode(1);
}

void ShotTouchMgr::timerRepairView()
{
    m_repairTimer.stop();
    if (m_directionChanges >= m_repairCount)
        reenterShotMode(50);
}

QRect ShotTouchMgr::viewRect() const
{
    InputHost *h = host();
    if (!h)
        return QRect();
    // Each side is its margin scaled to the overlay, plus the frame margin and 2 pixels: a margin
    // of 10 at scale 0.5 without a frame puts the left side at 7.
    const double sx = scaleX(), sy = scaleY();
    const int b = h->frameMargin();
    const int left = int(sx * m_margins[3] + b + 2);
    const int top = int(sy * m_margins[0] + b + 2);
    const int right = int(h->overlayWidth() - sx * m_margins[1] - b - 2);
    const int bottom = int(h->overlayHeight() - sy * m_margins[2] - b - 2);
    return QRect(QPoint(left, top), QPoint(right, bottom)).translated(h->videoOrigin());
}

// Takes the whole drag since the last reset, not a single step. With the curve on, sums up to
// roughly 550 stay linear and larger ones are damped: 1000 becomes about 757 before the
// sensitivity is applied.
double ShotTouchMgr::curveX(double a) const
{
    if (!m_curveOn)
        return a * m_sensX;
    const double c = std::pow(std::fabs(a), 0.535) * 31.35;
    const double b = std::copysign(c * 0.6, a);
    return (std::fabs(a) - std::fabs(b) > 0 ? b : a) * m_sensX;
}

double ShotTouchMgr::curveY(double a) const
{
    return a * m_sensY * (m_boostY ? 1.25 : 1.0);
}

// True after a pause of at least 300 ms if the finger would also be 200 phone pixels or more from
// its start, which is 100 overlay pixels at scale 0.5. The tick moves on even when the answer is
// no, so the pause is measured between consecutive movements.
bool ShotTouchMgr::needsViewReset(const QPointF &p)
{
    if (!m_resetOnJump)
        return false;
    const qint64 t = now();
    const qint64 elapsed = t - m_lastMoveTick;
    m_lastMoveTick = t;
    if (elapsed <= 299)
        return false;
    double l = 1, s = 1;
    phoneSides(&l, &s);
    InputHost *h = host();
    const double limit = 200.0 * (h ? h->overlayWidth() : 0) / l;
    return std::hypot(p.x() - m_viewStart.x(), p.y() - m_viewStart.y()) >= limit;
}

// The first movement only opens the window. Later steps of 5, -3, 0, -2 and 4 count as two
// changes, since a step without horizontal movement is skipped and does not reset the direction.
void ShotTouchMgr::countDirectionChanges()
{
    if (m_repairCount < 1)
        return;
    if (!m_repairTimer.isActive()) {
        m_directionChanges = 0;
        m_lastDeltaX = 0;
        m_repairTimer.start(kRepairWindowMs);
        return;
    }
    const double dx = m_lastDelta.x();
    if (dx == 0)
        return;
    if (m_lastDeltaX != 0 && (dx < 0) != (m_lastDeltaX < 0))
        ++m_directionChanges;
    m_lastDeltaX = dx;
}

void ShotTouchMgr::handleMoveShotMode(const QPoint &pos, int diX, int diY)
{
    if (!m_shotMode)
        return;
    InputHost *h = host();
    if (!h)
        return;
    const int w = h->overlayWidth(), ht = h->overlayHeight();
    // Near the edge the cursor goes back to the middle before it runs out of room. This movement
    // adds nothing, but m_accumulated is kept, so the finger stays put and the drag goes on from
    // there.
    if (pos.x() <= 10 || pos.x() >= w - 30 || pos.y() <= 10 || pos.y() >= ht - 10) {
        recenterCursor();
        return;
    }
    if (m_baselinePending) {
        m_lastPos = pos;
        m_baselinePending = false;
        return;
    }
    m_lastDelta = m_mouseMoveMode ? QPointF(diX, diY) : QPointF(pos) - m_lastPos;
    m_accumulated += m_lastDelta;
    m_lastPos = pos;
    if (h->naviMode() == 2)
        countDirectionChanges();
    // Worked out from the start point each time: a sum of 40 with a factor of 0.6 puts the finger
    // 24 pixels right of m_viewStart.
    const QPointF p = m_viewStart + QPointF(curveX(m_accumulated.x()), curveY(m_accumulated.y()));
    if (m_hasViewEdge) {
        const QRect r = viewRect();
        if (p.x() < r.left() || p.x() > r.right() || p.y() < r.top() || p.y() > r.bottom()) {
            // The outside point is not sent; the finger lifts from its last place inside and
            // returns to the centre after the delay.
            reenterShotMode(m_exitDelay);
            return;
        }
    }
    if (needsViewReset(p)) {
        // The lift is sent on its own before the new touch, so the return to the centre is not a
        // drag of the same finger.
        removePoints(kSourceShotView);
        send();
        resetDrag();
        m_viewStart = m_viewCentre;
        setPoints(kSourceShotView, {m_viewStart});
        send();
        return;
    }
    setPoints(kSourceShotView, {p});
    send();
}

bool ShotTouchMgr::isMapped(int keyId)
{
    return keyId != 0 && keyId == m_aimKey;
}

bool ShotTouchMgr::keyPress(int keyId, bool autoRepeat)
{
    if (!acceptsKeys() || !isMapped(keyId))
        return false;
    if (!autoRepeat)
        switchShotMode(2);
    return true;
}

bool ShotTouchMgr::keyRelease(int keyId)
{
    return acceptsKeys() && isMapped(keyId);
}

bool ShotTouchMgr::wheel(QWheelEvent *event)
{
    if (!acceptsWheel())
        return false;
    const int key = wheelKeyId(event);
    if (!isMapped(key))
        return false;
    bool &pending = key == kKeyWheelUp ? m_wheelUpPending : m_wheelDownPending;
    if (pending)
        return true;
    pending = true;
    switchShotMode(2);
    QTimer::singleShot(kWheelToggleMs, this, [this, key] {
        (key == kKeyWheelUp ? m_wheelUpPending : m_wheelDownPending) = false;
    });
    return true;
}

bool ShotTouchMgr::mousePress(QMouseEvent *event)
{
    if (!acceptsMouseButtons())
        return false;
    if (event->button() == Qt::LeftButton && !m_firePos.isNull()) {
        // A click in the gap before a re-entry still fires, as the mode is about to return.
        if (!m_shotMode && !m_enterPending)
            return false;
        if (m_fireWithView) {
            // The view finger itself moves to the fire point, and further movement drags it from
            // there, so one finger both fires and turns the view.
            removePoints(kSourceShotView);
            send();
            m_fireByView = true;
            m_viewStart = m_firePos;
            resetDrag();
            setPoints(kSourceShotView, {m_firePos});
        } else {
            setPoints(kSourceShotFire, {m_firePos});
        }
        send();
        return true;
    }
    if (!isMapped(mouseButtonKeyId(event)))
        return false;
    switchShotMode(2);
    return true;
}

bool ShotTouchMgr::mouseRelease(QMouseEvent *event)
{
    if (!acceptsMouseButtons())
        return false;
    if (event->button() != Qt::LeftButton || m_firePos.isNull())
        return isMapped(mouseButtonKeyId(event));
    // Leaving the mode lifts only the view finger, so a fire finger still down has to be lifted by
    // this release.
    if (!m_shotMode && !hasPoints(kSourceShotFire))
        return false;
    if (m_shotMode && m_fireWithView && m_fireByView) {
        m_fireByView = false;
        // Leaving the mode lifts the finger from the fire point; 20 ms later it goes down at the
        // view centre.
        reenterShotMode(20);
        m_viewStart = m_viewCentre;
        return true;
    }
    removePoints(kSourceShotFire);
    send();
    return m_shotMode;
}
