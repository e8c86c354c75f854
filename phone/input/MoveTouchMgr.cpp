/*
 * Steers one finger, kSourceMove, around the rocker's centre, from direction keys or from the
 * cursor. Both inputs are reduced to an offset from the centre: updateDirection builds it from the
 * held keys, cursorOffset from the cursor's distance to the hero. moveTo then picks the timers
 * that carry the finger there, with a start-up sequence first when the finger is new.
 * stopNavigation lifts the finger and makes the next move a first move again. In mouse navigation
 * a separate stop timer ends the walk after the button is released.
 */
#include "input/MoveTouchMgr.h"

#include "input/DevInput.h"
#include "input/InputHost.h"
#include "input/KeyStateProvider.h"
#include "input/ObserveTouchMgr.h"
#include "keymap/KeyMappingCache.h"
#include "keymap/MobaConfigCache.h"
#include "platform/CursorController.h"

#include <QMouseEvent>
#include <QRandomGenerator>

#include <cmath>

namespace {
// Length of the arena games' diagonal (54, 80): their rocker is not round.
constexpr double kMobaDiagonal = 96.51942809610924;
// The squares of the two factors add up to 1, so a key diagonal keeps the length of the radius:
// 100 becomes about (56, 83).
constexpr double kMobaX = 54 / kMobaDiagonal;
constexpr double kMobaY = 80 / kMobaDiagonal;
constexpr int kAdjustSteps = 3;
} // namespace

MoveTouchMgr *MoveTouchMgr::getInstance()
{
    static MoveTouchMgr *instance = new MoveTouchMgr;
    return instance;
}

MoveTouchMgr::MoveTouchMgr()
{
    // Single shot, because the slots decide on each tick whether and when to run again.
    for (QTimer *timer : {&m_updateTimer, &m_stopTimer, &m_adjustTimer, &m_touchModeTimer})
        timer->setSingleShot(true);
    connect(&m_updateTimer, &QTimer::timeout, this, &MoveTouchMgr::timerUpdateNaviPos);
    connect(&m_stopTimer, &QTimer::timeout, this, &MoveTouchMgr::timerStopNaviPos);
    connect(&m_adjustTimer, &QTimer::timeout, this, &MoveTouchMgr::timerAdjustNaviPos);
    connect(&m_touchModeTimer, &QTimer::timeout, this, &MoveTouchMgr::timerTouchMode);
}

void MoveTouchMgr::clear()
{
    m_updateTimer.stop();
    m_stopTimer.stop();
    for (int &key : m_keys)
        key = 0;
    m_stopKey = m_lockKey = 0;
    m_radius = 0;
    m_mode = 0;
    m_mouseFollowers.clear();
    m_moving = false;
    m_locked = false;
    m_sprint = false;
    enabled = false;
    inputKinds = 0;
    m_autoMoveDistance = 1.5f;
}

void MoveTouchMgr::setDirectionKey(int direction, int keyId)
{
    if (direction >= 0 && direction < 4)
        m_keys[direction] = keyId;
}

void MoveTouchMgr::setRocker(const QPointF &centre, int radius)
{
    // The start options are read once per pending reload and kept for later calls. Bit 0 delays
    // the start-up by 50 ms, bit 1 gives mode 1 the full start-up sequence.
    if (reloadPending) {
        const int bits = KeyMappingCache::instance()->touchAlgorithm(3, currentApp());
        m_delayedStart = bits & 1;
        m_fullStart = bits & 2;
        reloadPending = false;
    }
    m_centre = m_current = centre;
    m_radius = radius;
    enabled = true;
    m_firstMove = true;
    InputHost *h = host();
    // Exactly one input kind is chosen, so the direction keys and right-button navigation are not
    // active together.
    inputKinds = h && h->naviMode() == 1 ? kInputMouseButton : kInputKeyboard;
}

void MoveTouchMgr::setStopMoveKey(int keyId)
{
    InputHost *h = host();
    if (h && h->naviMode() == 1)
        m_stopKey = keyId;
}

void MoveTouchMgr::setLockMoveKey(int keyId)
{
    InputHost *h = host();
    if (h && h->naviMode() == 1)
        m_lockKey = keyId;
}

void MoveTouchMgr::putFinger(const QPointF &at)
{
    setPoints(kSourceMove, {at});
    send();
}

bool MoveTouchMgr::held(int keyId) const
{
    return keyId != 0 && KeyStateProvider::current()->isKeyHeld(keyId);
}

QPointF MoveTouchMgr::cursorInRender() const
{
    InputHost *h = host();
    const QPoint global = CursorController::instance()->position();
    return h ? QPointF(h->mapToRender(global)) : QPointF(global);
}

// Resetting m_firstMove and m_adjustCount matters: without it the next finger would skip the
// start-up sequence or be blocked by a half-finished one.
void MoveTouchMgr::stopNavigation()
{
    m_updateTimer.stop();
    m_adjustTimer.stop();
    m_touchModeTimer.stop();
    m_firstMove = true;
    m_adjustCount = 0;
    m_current = m_centre;
    removePoints(kSourceMove);
    send();
}

void MoveTouchMgr::moveTo(const QPointF &offset)
{
    // Stored before the checks below, so a direction changed during start-up is the one walked to
    // once start-up ends.
    m_target = m_centre + offset;
    if (m_mode == 2) {
        // Restarting the timer merges quick changes: only the last target within 20 ms is sent.
        m_touchModeTimer.start(20);
        return;
    }
    if (m_adjustTimer.isActive() || m_adjustCount > 0)
        return;
    if (m_firstMove) {
        m_adjustCount = kAdjustSteps;
        const double sum = std::fabs(offset.x()) + std::fabs(offset.y());
        // Scales the offset so that its two parts add up to 5 pixels: (60, -40) gives (3, -2).
        m_adjustStep = sum > 0 ? offset * 5 / sum : QPointF(0, 0);
        m_adjustTimer.start(m_delayedStart ? 50 : 0);
        return;
    }
    // Mode 0 walks in quarters; with 0 steps the next tick makes a single contact beside the
    // target.
    m_steps = m_mode == 0 ? 4 : 0;
    if (m_mode == 0)
        m_step = (m_target - m_current) / 4;
    m_updateTimer.start(20);
}

// For forward with radius 100 the contacts are centre - (1, 1), centre + (0, -5) and centre + (0,
// -10), 10 ms apart; the remaining 90 pixels are then walked in 7 steps, or jumped in one when the
// mode is not 0.
void MoveTouchMgr::timerAdjustNaviPos()
{
    // Tests call the timer slots directly.
    m_adjustTimer.stop();
    const int c = m_adjustCount;
    if (c <= 0)
        return;
    if (c == kAdjustSteps)
        m_current = m_centre - QPointF(1, 1);
    else
        m_current = m_centre + (kAdjustSteps - c) * m_adjustStep;
    putFinger(m_current);
    if (m_mode != 1 || m_fullStart) {
        m_adjustCount = c - 1;
        if (c >= 2) {
            m_adjustTimer.start(10);
            return;
        }
    } else {
        // Mode 1 without the full start makes only the first contact. A count of -1 neither blocks
        // moveTo nor lets a further tick do anything.
        m_adjustCount = -1;
    }
    m_firstMove = false;
    if (hasPoints(kSourceMove)) {
        m_steps = m_mode == 0 ? 7 : 1;
        m_step = (m_target - m_current) / m_steps;
        m_updateTimer.start(20);
    }
}

// Four steps make contacts at one, two and three quarters of the way and then on the target
// itself, which absorbs rounding. The pause between them varies from 10 to 14 ms. A last contact,
// 50 ms later, lies one pixel up and left, and no timer follows it.
void MoveTouchMgr::timerUpdateNaviPos()
{
    m_updateTimer.stop();
    const int s = m_steps;
    if (s == 1) {
        putFinger(m_target);
        m_steps = 0;
        m_current = m_target;
        m_updateTimer.start(50);
    } else if (s == 0) {
        putFinger(m_target - QPointF(1, 1));
    } else if (s > 1) {
        m_steps = s - 1;
        m_current += m_step;
        putFinger(m_current);
        m_updateTimer.start(10 + int(QRandomGenerator::global()->bounded(5)));
    }
}

// Reads which keys are held now instead of tracking events. pressedKey only matters when opposite
// keys cancel out: with forward held, pressing back moves back. On release it is 0, so two
// opposite keys still held bring the finger to the centre instead of lifting it.
void MoveTouchMgr::updateDirection(int pressedKey)
{
    const bool forward = held(m_keys[0]), back = held(m_keys[1]);
    const bool left = held(m_keys[2]), right = held(m_keys[3]);
    const double r = m_radius;
    QPointF offset((left ? -r : 0) + (right ? r : 0), (forward ? -r : 0) + (back ? r : 0));
    if ((left || right) && offset.x() != 0 && offset.y() != 0) {
        if (MobaConfigCache::instance()->hasPackage(currentApp())) {
            offset.rx() *= kMobaX;
            offset.ry() *= kMobaY;
        } else {
            offset *= 1.4142135623730951 * 0.5;
        }
    }
    if (offset.isNull() && pressedKey != 0) {
        if (pressedKey == m_keys[0])
            offset.ry() -= r;
        else if (pressedKey == m_keys[1])
            offset.ry() += r;
        else if (pressedKey == m_keys[2])
            offset.rx() -= r;
        else if (pressedKey == m_keys[3])
            offset.rx() += r;
    }
    if (forward || back || left || right)
        moveTo(offset);
    else
        stopNavigation();
}

bool MoveTouchMgr::isMapped(int keyId)
{
    // Unset keys are stored as 0, so 0 has to be refused before comparing.
    if (keyId == 0)
        return false;
    for (int key : m_keys) {
        if (key == keyId)
            return true;
    }
    return keyId == m_stopKey || keyId == m_lockKey;
}

// Locking cancels the countdown that would lift the finger; unlocking during a move starts it with
// the interval last computed.
void MoveTouchMgr::toggleLock()
{
    m_locked = !m_locked;
    if (m_locked)
        m_stopTimer.stop();
    else if (m_moving)
        m_stopTimer.start(m_stopInterval);
}

bool MoveTouchMgr::keyPress(int keyId, bool autoRepeat)
{
    if (acceptsMouseButtons() && keyId != 0 && keyId == m_stopKey) {
        if (autoRepeat)
            return true;
        // Cleared before toggleLock, which would otherwise start the stop timer for a move that
        // has just ended.
        m_moving = false;
        stopNavigation();
        if (m_stopKey == m_lockKey)
            toggleLock();
        return true;
    }
    if (acceptsMouseButtons() && keyId != 0 && keyId == m_lockKey) {
        if (!autoRepeat)
            toggleLock();
        return true;
    }
    if (!acceptsKeys() || !isMapped(keyId))
        return false;
    if (!autoRepeat)
        updateDirection(keyId);
    return true;
}

bool MoveTouchMgr::keyRelease(int keyId)
{
    // The stop key lifted the finger, so if the right button is still held, navigation resumes
    // with a new one.
    if (acceptsMouseButtons() && keyId != 0 && keyId == m_stopKey) {
        if (held(kKeyMouseRight))
            navigateTo(cursorInRender(), false);
        return true;
    }
    if (acceptsMouseButtons() && keyId != 0 && keyId == m_lockKey)
        return true;
    if (!acceptsKeys() || !isMapped(keyId))
        return false;
    updateDirection(0);
    return true;
}

// Differences down the screen count 1.4 times. With radius 70 and a cursor 105 right of and 100
// below the hero, the distance is 175 and the offset (42, 56), before the arena factors. At 1.5 ms
// per pixel the stop interval is 262 ms.
QPointF MoveTouchMgr::cursorOffset(const QPointF &pos)
{
    InputHost *h = host();
    const QString app = currentApp();
    MobaConfigCache *moba = MobaConfigCache::instance();
    const MobaConfig cfg = moba->getConfig(app);
    const QPoint origin = h ? h->videoOrigin() : QPoint();
    const double w = h ? h->overlayWidth() : 0, ht = h ? h->overlayHeight() : 0;
    const QPointF hero(w * cfg.roleX + origin.x(), ht * cfg.roleY + origin.y());
    const double a = pos.x() - hero.x();
    const double b = (pos.y() - hero.y()) * 1.4;
    const double len = std::sqrt(a * a + b * b);
    // A distance of 0 takes the 1.0 branch, so there is no division by zero.
    const double m = len > m_radius ? m_radius / len : 1.0;
    QPointF offset(a * m, b * m);
    if (moba->hasPackage(app)) {
        offset.rx() *= kMobaX;
        offset.ry() *= kMobaY;
    }
    m_stopInterval = int(len * m_autoMoveDistance);
    return offset;
}

void MoveTouchMgr::navigateTo(const QPointF &pos, bool alreadyDown)
{
    const QPointF offset = cursorOffset(QPointF(std::round(pos.x()), std::round(pos.y())));
    m_stopTimer.stop();
    // Stops a walk still under way, which would pull the finger back towards the old target.
    m_updateTimer.stop();
    // A running start-up keeps its finger and its earlier target; only the stop interval has been
    // refreshed.
    if (m_adjustTimer.isActive())
        return;
    m_moving = true;
    if (alreadyDown) {
        m_current = m_centre + offset;
        putFinger(m_current);
    } else {
        moveTo(offset);
    }
}

bool MoveTouchMgr::mousePress(QMouseEvent *event)
{
    if (!acceptsMouseButtons() || event->button() != Qt::RightButton)
        return false;
    navigateTo(event->localPos(), hasPoints(kSourceMove));
    return true;
}

bool MoveTouchMgr::mouseMove(QMouseEvent *event)
{
    // While a requester is registered, each move steers, whatever the input kind and without a
    // button held.
    if (!m_mouseFollowers.isEmpty()) {
        navigateTo(event->localPos(), hasPoints(kSourceMove));
        return true;
    }
    if (!acceptsMouseButtons())
        return false;
    if (ObserveTouchMgr::getInstance()->isLooking() || !m_moving)
        return true;
    // A running stop timer means the button was released, so the cursor no longer steers.
    if (!m_stopTimer.isActive() && held(kKeyMouseRight))
        navigateTo(event->localPos(), true);
    return true;
}

bool MoveTouchMgr::mouseRelease(QMouseEvent *event)
{
    if (!acceptsMouseButtons() || event->button() != Qt::RightButton)
        return false;
    if (m_moving && !m_locked)
        m_stopTimer.start(m_stopInterval);
    return true;
}

void MoveTouchMgr::timerStopNaviPos()
{
    m_stopTimer.stop();
    m_moving = false;
    stopNavigation();
}

void MoveTouchMgr::timerTouchMode()
{
    m_touchModeTimer.stop();
    putFinger(m_target);
}

void MoveTouchMgr::startStopTimer(int ms)
{
    m_stopTimer.start(ms);
}

// Requesters are kept in a set, so asking twice counts once and steering ends when the last one
// leaves. The finger then goes back to the held direction keys, or is lifted if there are none.
// With a stop or lock key set, the call does nothing.
void MoveTouchMgr::setMoveByMouse(bool on, int requesterId)
{
    if (m_stopKey != 0 || m_lockKey != 0)
        return;
    if (on) {
        m_mouseFollowers.insert(requesterId);
        refreshMoveByMouse(-1, true);
        return;
    }
    m_mouseFollowers.remove(requesterId);
    if (m_mouseFollowers.isEmpty()) {
        m_moving = false;
        updateDirection(0);
    }
}

void MoveTouchMgr::refreshMoveByMouse(int stopAfterMs, bool onlyWhenDown)
{
    if (!enabled)
        return;
    const bool down = hasPoints(kSourceMove);
    if (!(onlyWhenDown && !down))
        navigateTo(cursorInRender(), down);
    // Started after navigateTo, which stops this timer. A negative value leaves no time limit.
    if (stopAfterMs >= 0)
        m_stopTimer.start(stopAfterMs);
}
