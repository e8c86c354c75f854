/*
 * Turns gamepad readings into touch points, which go to DevInput under one source id per control
 * and are sent after each change. Configuration calls store centres and positions as overlay
 * fractions, and the handlers scale them by the current overlay size. The left stick places its
 * finger directly, after a short rest at the centre, while the right stick only sets a step that a
 * timer applies over and over. Buttons and hat directions share pressControl, where a macro takes
 * precedence over a plain touch.
 */
#include "input/JoystickMgr.h"

#include "input/BaseTouch.h"
#include "input/DevInput.h"
#include "input/GamepadConfigCache.h"
#include "input/InputHost.h"
#include "input/MacrosTouchMgr.h"
#include "util/OwnerThread.h"

namespace {
constexpr int kLeftStickSource = kGamepadKeyBase + kGamepadLeftStick;
constexpr int kRightStickSource = kGamepadKeyBase + kGamepadRightStick;
constexpr double kCombStickRatio = 0.078125;

void setJoystickPoint(int source, const QPointF &point)
{
    if (DevInput *input = DevInput::instance()) {
        input->setKeyPoints(source, {point});
        input->sendTouches();
    }
}

void removeJoystickPoint(int source)
{
    if (DevInput *input = DevInput::instance()) {
        input->removeKeyPoints(source);
        input->sendTouches();
    }
}
} // namespace

JoystickMgr *JoystickMgr::getInstance()
{
    static JoystickMgr *instance = new JoystickMgr;
    return instance;
}

JoystickMgr::JoystickMgr()
{
    // Makes the first tick come as soon as the event loop is free; updateRStick then puts the
    // configured period in place of the 0.
    m_rightTimer.setInterval(0);
    m_leftReleaseTimer.setSingleShot(true);
    m_leftStartTimer.setSingleShot(true);
    connect(&m_rightTimer, &QTimer::timeout, this, &JoystickMgr::updateRStick);
    connect(&m_leftReleaseTimer, &QTimer::timeout, this, &JoystickMgr::releaseLStick);
    connect(&m_leftStartTimer, &QTimer::timeout, this, &JoystickMgr::updateLStick);
}

void JoystickMgr::clear()
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    m_leftEnabled = false;
    m_rightEnabled = false;
    m_leftActive = false;
    m_heldComb = 0;
    m_combButtons.clear();
    m_positions.clear();
    m_leftRatio = 0.078125f;
    m_rightRatioX = 0.15625f;
    m_rightRatioY = 0.15625f;
    m_leftCentre = QPointF(0, 0);
    m_rightCentre = QPointF(0, 0);
    m_rightCurrent = QPointF(0, 0);
    m_rightTimer.stop();
}

// Milliseconds between view steps, shorter for a higher sensitivity: 0.5 gives 25, 0.75 gives 15
// and 1 gives 5. Values outside 0 to 1 get 15.
int JoystickMgr::calcRStickTimeout(float sensitivity)
{
    if (sensitivity > 1 || sensitivity < 0)
        return 15;
    return int(15 - (sensitivity - 0.75f) * 40);
}

QSizeF JoystickMgr::overlaySize() const
{
    DevInput *input = DevInput::instance();
    InputHost *host = input ? input->host() : nullptr;
    return host ? QSizeF(host->overlayWidth(), host->overlayHeight()) : QSizeF();
}

QString JoystickMgr::foregroundApp() const
{
    DevInput *input = DevInput::instance();
    InputHost *host = input ? input->host() : nullptr;
    return host ? host->foregroundApp() : QString();
}

QPointF JoystickMgr::getRealPos(int id) const
{
    const QPointF fraction = m_positions.value(id);
    // An id without a stored position also reads as (0, 0), so that value means unplaced and
    // pressControl presses nothing for it.
    if (fraction == QPointF(0, 0))
        return QPointF(0, 0);
    const QSizeF size = overlaySize();
    return QPointF(fraction.x() * size.width(), fraction.y() * size.height());
}

void JoystickMgr::setLStick(QPointF pos, float rangeRatio)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    m_leftCentre = pos;
    m_leftRatio = rangeRatio;
    m_leftEnabled = true;
}

void JoystickMgr::setRStick(QPointF pos, float rangeRatioX, float rangeRatioY, float sensitivity)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    m_rightCentre = pos;
    // The first stroke begins at the centre, as does each one after releaseRStick.
    m_rightCurrent = pos;
    m_rightPeriod = calcRStickTimeout(sensitivity);
    m_rightRatioX = rangeRatioX;
    m_rightRatioY = rangeRatioY;
    m_rightEnabled = true;
}

void JoystickMgr::setCombBtn(int id)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    if (!m_combButtons.contains(id))
        m_combButtons.append(id);
}

void JoystickMgr::setPos(int id, QPointF pos)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    m_positions.insert(id, pos);
}

void JoystickMgr::handleLStick(QPointF pos, bool pressed)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    if (!m_leftEnabled)
        return;
    if (!pressed) {
        // The finger lifts only after 100 ms at rest. A new reading within that time stops the
        // timer and carries on with the same touch.
        m_leftReleaseTimer.start(100);
        return;
    }
    m_leftReleaseTimer.stop();
    const QSizeF size = overlaySize();
    const QPointF centre(size.width() * m_leftCentre.x(), size.height() * m_leftCentre.y());
    if (!m_leftActive) {
        // The touch has to land on the rocker's centre first. Targets that arrive before the start
        // timer ends are queued, and updateLStick replays them in order.
        setJoystickPoint(kLeftStickSource, centre);
        m_leftActive = true;
        m_leftStartTimer.start(GamepadConfigCache::instance()->stickTimeout(foregroundApp()));
        m_queuedLeft.clear();
    }
    // Both axes scale by the width, so the reach is equal in all directions. On a 1280 wide
    // overlay a ratio of 0.078125 puts full deflection 100 pixels from the centre.
    const QPointF target = centre + size.width() * double(m_leftRatio) * pos;
    if (m_leftStartTimer.isActive())
        m_queuedLeft.append(target);
    else
        setJoystickPoint(kLeftStickSource, target);
}

void JoystickMgr::releaseLStick()
{
    // Without this a late start timer would replay the queue and put the finger back after its
    // release.
    m_leftStartTimer.stop();
    removeJoystickPoint(kLeftStickSource);
    m_leftActive = false;
}

void JoystickMgr::updateLStick()
{
    // The queue is left filled here; the next touch-down in handleLStick empties it.
    for (const QPointF &point : qAsConst(m_queuedLeft))
        setJoystickPoint(kLeftStickSource, point);
}

void JoystickMgr::handleRStick(QPointF pos, bool pressed)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    const QSizeF size = overlaySize();
    // While a combination button is held, the stick moves that button's own finger around its
    // anchor and the view finger gets no new step. The same source id is used, so releasing the
    // button lifts the finger.
    if (m_heldComb != 0 && m_combAnchor != QPointF(0, 0)) {
        setJoystickPoint(m_heldComb + kGamepadKeyBase, m_combAnchor + size.width() * kCombStickRatio * pos);
        return;
    }
    if (!m_rightEnabled)
        return;
    if (!pressed) {
        m_rightTimer.stop();
        releaseRStick();
        return;
    }
    // Full deflection is 10 pixels a tick, divided by the overlay size because m_rightCurrent is a
    // fraction.
    m_rightStep = QPointF(10 * pos.x() / size.width(), 10 * pos.y() / size.height());
    if (!m_rightTimer.isActive())
        m_rightTimer.start();
}

void JoystickMgr::updateRStick()
{
    const QSizeF size = overlaySize();
    const float rx = float(size.width()) * m_rightRatioX;
    const float ry = float(size.height()) * m_rightRatioY;
    const QPoint p(int(size.width() * m_rightCurrent.x()), int(size.height() * m_rightCurrent.y()));
    const QPoint c(int(size.width() * m_rightCentre.x()), int(size.height() * m_rightCentre.y()));
    // The point is sent before the range check, so a stroke ends with one point just outside the
    // box. With a width of 1280 and a ratio of 0.15625 the box reaches 200 pixels each way: at
    // full deflection the finger goes out in steps of about 10, lifts once past 200, and the next
    // tick starts again at the centre.
    setJoystickPoint(kRightStickSource, p);
    m_rightCurrent += m_rightStep;
    const QRectF box(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry);
    const bool inside = p.x() >= box.left() && p.x() <= box.right() && p.y() >= box.top() && p.y() <= box.bottom();
    if (!inside)
        releaseRStick();
    m_rightTimer.start(m_rightPeriod);
}

void JoystickMgr::releaseRStick()
{
    removeJoystickPoint(kRightStickSource);
    m_rightCurrent = m_rightCentre;
}

void JoystickMgr::handleBtn(int id, bool pressed)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    // Button indexes start at 0 and control ids at 1; hat directions arrive as ids already.
    pressControl(id + 1, pressed, true);
}

void JoystickMgr::handlePov(int id, bool pressed)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    pressControl(id, pressed, false);
}

void JoystickMgr::pressControl(int id, bool pressed, bool combinable)
{
    const int key = id + kGamepadKeyBase;
    if (MacrosTouchMgr::getInstance()->joyButton(key, pressed))
        return;
    const QPointF p = getRealPos(id);
    DevInput *input = DevInput::instance();
    if (pressed) {
        if (p == QPointF(0, 0) || !input)
            return;
        input->setKeyPoints(key, {p});
        // Only the first combination button held gets the stick; a second one pressed meanwhile is
        // a plain touch.
        if (combinable && isCombBtn(id) && m_heldComb == 0) {
            m_heldComb = id;
            m_combAnchor = p;
        }
        input->sendTouches();
        return;
    }
    // Judged by the touch that is down, not by the position, so a release still lifts the finger
    // if the position has changed since the press.
    if (!input || (!input->hasKeyPoints(key) && id != m_heldComb))
        return;
    input->removeKeyPoints(key);
    if (combinable && id == m_heldComb) {
        m_heldComb = 0;
        m_combAnchor = QPointF(0, 0);
    }
    input->sendTouches();
}
