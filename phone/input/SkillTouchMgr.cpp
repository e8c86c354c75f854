/*
 * Plays one skill cast at a time with a single finger, kSourceSkill. pressSkill() puts it on the
 * button and arms m_dragTimer, timerUpdateSkillPos() moves it by m_step per tick, and mouseMove()
 * steers it once the drag is over. A release lifts it at once, or during the drag sets
 * m_activeSlot to -1 and lets the last tick lift it. m_slotMutex guards the slots and the drag
 * count, which other threads read; the remaining cast state is used without a lock.
 */
#include "input/SkillTouchMgr.h"

#include "common/CursorClip.h"
#include "input/DevInput.h"
#include "input/MoveTouchMgr.h"
#include "input/RepeatTouchMgr.h"
#include "input/SingleTouchMgr.h"
#include "keymap/KeyMappingCache.h"

#include <QElapsedTimer>
#include <QMouseEvent>

namespace {
constexpr int kMaxSlot = 5;
// With 10 ticks the finger moves at 30, 40 and so on to 110 ms, the tick at 120 ms only counts
// down, and the cast may end at 140 ms.
constexpr int kFirstTickMs = 30;
constexpr int kTickMs = 10;
constexpr int kLastTickMs = 20;
constexpr int kQuickTapMs = 20;
constexpr int kBusyEndMs = 50;
constexpr int kHeroRefreshStopMs = 200;
} // namespace

SkillTouchMgr *SkillTouchMgr::getInstance()
{
    static SkillTouchMgr *instance = new SkillTouchMgr;
    return instance;
}

SkillTouchMgr::SkillTouchMgr()
{
    for (QTimer *timer : {&m_dragTimer, &m_busyEndTimer, &m_cancelLiftTimer})
        timer->setSingleShot(true);
    connect(&m_dragTimer, &QTimer::timeout, this, &SkillTouchMgr::timerUpdateSkillPos);
    connect(&m_busyEndTimer, &QTimer::timeout, this, &SkillTouchMgr::timerSkillBusyEnd);
    connect(&m_cancelLiftTimer, &QTimer::timeout, this, &SkillTouchMgr::timerCancelLift);
    clear();
}

void SkillTouchMgr::setClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
}

qint64 SkillTouchMgr::now() const
{
    if (m_clock)
        return m_clock();
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

void SkillTouchMgr::clear()
{
    inputKinds = 0;
    enabled = false;
    {
        QMutexLocker lock(&m_slotMutex);
        m_slots.clear();
    }
    m_cancelling = false;
    m_skipNextRelease = false;
    m_moveByMouseHeld = false;
    m_moveByMouseKey = 0;
    m_cancelKey = 0;
    m_cancelPoint = QPointF(0, 0);
    m_step = QPointF(0, 0);
    m_activeSlot = -1;
    // m_busyEndTimer is left alone: its slot takes back the lower-area block and the skill-busy
    // flag.
    m_dragTimer.stop();
    m_cancelLiftTimer.stop();
}

void SkillTouchMgr::setSkill(int keyId, const QPointF &centre, float range, int features, int slot)
{
    // Read once per reload, by the first setSkill() call. Bits of 6, for example, mean no busy
    // mode, a drag of 3 ticks and a cancel hold of at least 150 ms.
    if (reloadPending) {
        const int bits = KeyMappingCache::instance()->touchAlgorithm(2, currentApp());
        m_busyMode = bits & 1;
        {
            QMutexLocker lock(&m_slotMutex);
            m_dragCount = (bits & 2) ? 3 : 10;
        }
        m_minCancelHold = (bits & 4) ? 150 : 50;
        reloadPending = false;
    }
    if (slot > kMaxSlot || slot < 0)
        return;
    enabled = true;
    inputKinds |= inputKindOf(keyId);
    SkillRecord r;
    // Index 0 calls startStopTimer() on release, 1 ends the cast after the drag, 2 taps without a
    // drag, 3 aims away from the cursor, 4 ignores the first release and 5 turns on move-by-mouse
    // during the cast.
    for (int bit = 0; bit < 6; ++bit)
        r.features[bit] = features & (1 << bit);
    r.key = keyId;
    r.range = range;
    r.centre = centre;
    // Worked out once, from the overlay's size at this moment; computeStep() later reuses the
    // stored value.
    r.castCentre = adjustCastCentre(centre);
    QMutexLocker lock(&m_slotMutex);
    m_slots.insert(slot, r);
}

void SkillTouchMgr::setCancelKey(int keyId, const QPointF &point)
{
    m_cancelKey = keyId;
    m_cancelPoint = point;
    inputKinds |= inputKindOf(keyId);
}

// The caller holds m_slotMutex. The mutex isn't recursive, so calling findSlot() there would
// deadlock. If slots share a key, the lowest slot wins.
int SkillTouchMgr::findSlotLocked(int keyId) const
{
    for (auto it = m_slots.cbegin(); it != m_slots.cend(); ++it) {
        if (it.value().key == keyId)
            return it.key();
    }
    return -1;
}

int SkillTouchMgr::findSlot(int keyId) const
{
    QMutexLocker lock(&m_slotMutex);
    return findSlotLocked(keyId);
}

int SkillTouchMgr::tickCount() const
{
    QMutexLocker lock(&m_slotMutex);
    return m_dragCount;
}

QPointF SkillTouchMgr::skillCentre(int slot) const
{
    QMutexLocker lock(&m_slotMutex);
    return m_slots.value(slot).centre;
}

SkillRecord SkillTouchMgr::record(int slot) const
{
    QMutexLocker lock(&m_slotMutex);
    // An unknown slot, -1 included, yields a default record with all features off, so callers may
    // ask before checking the slot.
    return m_slots.value(slot);
}

bool SkillTouchMgr::isMapped(int keyId)
{
    // 0 stands for no cancel key in m_cancelKey and must not match it.
    if (keyId == 0)
        return false;
    return keyId == m_cancelKey || findSlot(keyId) >= 0;
}

bool SkillTouchMgr::press(int keyId, bool autoRepeat)
{
    if (!isMapped(keyId))
        return false;
    if (autoRepeat)
        return true;
    if (keyId == m_cancelKey) {
        pressCancel();
        if (m_moveByMouseHeld)
            restoreMoveByMouse();
    } else if (!m_cancelling && m_activeSlot < 0 && !m_dragTimer.isActive()) {
        // After an early release m_activeSlot is already -1 while the finger still drags, hence
        // the extra timer test; a new cast would take over the same finger.
        pressSkill(keyId);
    }
    return true;
}

bool SkillTouchMgr::release(int keyId)
{
    if (!isMapped(keyId))
        return false;
    if (keyId == m_cancelKey) {
        if (m_cancelling)
            releaseCancel();
    } else {
        releaseSkill(keyId);
    }
    return true;
}

bool SkillTouchMgr::keyPress(int keyId, bool autoRepeat)
{
    return acceptsKeys() && press(keyId, autoRepeat);
}

bool SkillTouchMgr::keyRelease(int keyId)
{
    return acceptsKeys() && release(keyId);
}

bool SkillTouchMgr::mousePress(QMouseEvent *event)
{
    if (!acceptsMouseButtons() || event->button() == Qt::LeftButton)
        return false;
    return press(mouseButtonKeyId(event), false);
}

bool SkillTouchMgr::mouseRelease(QMouseEvent *event)
{
    if (!acceptsMouseButtons() || event->button() == Qt::LeftButton)
        return false;
    return release(mouseButtonKeyId(event));
}

bool SkillTouchMgr::mouseMove(QMouseEvent *)
{
    if (m_activeSlot < 0)
        return false;
    // A quick tap, a running drag and a cancel each own the finger's position, so the move is
    // consumed without steering.
    if (record(m_activeSlot).features[2] || m_dragTimer.isActive() || m_cancelling)
        return true;
    setSkillPoint(castTarget());
    return true;
}

void SkillTouchMgr::setSkillPoint(const QPointF &point)
{
    setPoints(kSourceSkill, {point});
    send();
}

void SkillTouchMgr::pressSkill(int keyId)
{
    if (m_busyMode) {
        // Otherwise the end timer of the previous cast would remove the block in the middle of
        // this one.
        m_busyEndTimer.stop();
        SingleTouchMgr::getInstance()->setLowerAreaBlock(true);
        RepeatTouchMgr::getInstance()->setSkillBusy(true);
    }
    setCursorClipReason(ClipReasonSkill, true);
    m_activeSlot = findSlot(keyId);
    const SkillRecord r = record(m_activeSlot);
    setSkillPoint(r.centre);
    // The first release leaves the finger down; the next press is ignored as the slot is active,
    // and its release ends the cast.
    if (r.features[4])
        m_skipNextRelease = true;
    if (r.features[5]) {
        m_moveByMouseHeld = true;
        m_moveByMouseKey = keyId;
        MoveTouchMgr::getInstance()->setMoveByMouse(true, keyId);
    }
    if (r.features[2]) {
        m_remainingTicks = 0;
        m_dragTimer.start(kQuickTapMs);
        return;
    }
    m_remainingTicks = tickCount();
    m_step = computeStep(m_activeSlot);
    m_dragTimer.start(kFirstTickMs);
}

void SkillTouchMgr::timerUpdateSkillPos()
{
    // Tests call the timer slots directly.
    m_dragTimer.stop();
    // A count of 10 gives nine moves, as the tick that reaches 0 only waits; computeStep() divides
    // by the count minus 1 to match.
    if (m_remainingTicks > 0) {
        --m_remainingTicks;
        if (m_remainingTicks == 0) {
            m_dragTimer.start(kLastTickMs);
            return;
        }
        const QList<QPointF> now = points(kSourceSkill);
        if (now.isEmpty())
            return;
        setSkillPoint(now.first() + m_step);
        m_dragTimer.start(kTickMs);
        return;
    }
    m_dragTimer.stop();
    // A quick tap ends by itself like a self-ending cast.
    const SkillRecord active = record(m_activeSlot);
    // A self-ending cast lifts here even with the key held. Others stay down for mouseMove() until
    // release, unless the release already came during the drag.
    if (m_activeSlot >= 0 && (active.features[1] || active.features[2])) {
        // Asked before the slot is reset, because heroEndsAtColumn() reads m_activeSlot.
        const bool h = heroEndsAtColumn();
        m_activeSlot = -1;
        if (h)
            MoveTouchMgr::getInstance()->refreshMoveByMouse(kHeroRefreshStopMs, false);
    }
    if (m_activeSlot < 0) {
        liftSkill();
        if (m_moveByMouseHeld)
            restoreMoveByMouse();
    }
}

void SkillTouchMgr::releaseSkill(int keyId)
{
    const int slot = findSlot(keyId);
    if (slot < 0 || slot != m_activeSlot)
        return;
    if (m_skipNextRelease) {
        m_skipNextRelease = false;
        return;
    }
    if (record(slot).features[0] && !m_cancelling)
        MoveTouchMgr::getInstance()->startStopTimer(0);
    // An idle timer means the drag is done or pressCancel() stopped it; either way nothing else is
    // due to move the finger.
    if (!m_dragTimer.isActive()) {
        const bool h = heroEndsAtColumn();
        liftSkill();
        if (h)
            MoveTouchMgr::getInstance()->refreshMoveByMouse(kHeroRefreshStopMs, false);
        if (m_moveByMouseHeld)
            restoreMoveByMouse();
        return;
    }
    // Must precede the reset below: castTarget() needs the active slot.
    retargetDrag();
    m_activeSlot = -1;
}

void SkillTouchMgr::retargetDrag()
{
    const QList<QPointF> now = points(kSourceSkill);
    const QPointF target = castTarget();
    // Spreads the remaining way over the moves left. With 5 ticks to go there are 4 moves, so from
    // x 140 to 180 the step is 10. With 1 tick left no move follows, and the division would be by
    // zero.
    if (!now.isEmpty() && m_remainingTicks >= 2)
        m_step = (target - now.first()) / (m_remainingTicks - 1);
}

QPointF SkillTouchMgr::castTarget()
{
    // Also overwrites m_step. A step of (4, -2) at 10 ticks from centre (100, 500) gives the
    // target (136, 482).
    m_step = computeStep(m_activeSlot);
    return record(m_activeSlot).centre + (tickCount() - 1) * m_step;
}

void SkillTouchMgr::liftSkill()
{
    m_activeSlot = -1;
    m_step = QPointF(0, 0);
    removePoints(kSourceSkill);
    send();
    setCursorClipReason(ClipReasonSkill, false);
    if (m_busyMode)
        m_busyEndTimer.start(kBusyEndMs);
}

void SkillTouchMgr::timerSkillBusyEnd()
{
    m_busyEndTimer.stop();
    SingleTouchMgr::getInstance()->setLowerAreaBlock(false);
    RepeatTouchMgr::getInstance()->setSkillBusy(false);
}

void SkillTouchMgr::restoreMoveByMouse()
{
    MoveTouchMgr::getInstance()->setMoveByMouse(false, m_moveByMouseKey);
    m_moveByMouseHeld = false;
}

void SkillTouchMgr::pressCancel()
{
    // Needs a cast still held: once the skill key is released during the drag, the cast can't be
    // cancelled.
    if (m_activeSlot < 0 || m_cancelling || !hasPoints(kSourceSkill))
        return;
    // A later tick would push the finger off the cancel point.
    m_dragTimer.stop();
    m_cancelling = true;
    setSkillPoint(m_cancelPoint);
    m_cancelStart = now();
}

void SkillTouchMgr::releaseCancel()
{
    const qint64 held = now() - m_cancelStart;
    m_cancelStart = -1;
    // Held for 20 ms with a minimum of 50, the finger stays another 30 ms. m_cancelling stays set
    // meanwhile and keeps new casts out.
    if (held < m_minCancelHold) {
        m_cancelLiftTimer.start(int(m_minCancelHold - held));
        return;
    }
    timerCancelLift();
}

void SkillTouchMgr::timerCancelLift()
{
    m_cancelLiftTimer.stop();
    liftSkill();
    m_cancelling = false;
}
