#pragma once

#include "input/BaseTouch.h"

#include <QMap>
#include <QMutex>
#include <QPointF>
#include <QTimer>

#include <functional>

// One skill button as the editor placed it.
struct SkillRecord
{
    bool features[6] = {false, false, false, false, false, false};
    int key = 0;
    float range = 0.65f;
    QPointF centre;
    QPointF castCentre;
};

// Skill buttons of arena games: a skill key puts a finger on the button,
// drags it in a few quick steps towards a target that follows the cursor
// around the hero, and lifts it on release, which casts the skill. A cancel
// key moves a held skill finger onto the game's cancel button first.
class SkillTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static SkillTouchMgr *getInstance();

    void clear();
    // slot 0-5; features: bits 0-5 of the editor's feature word.
    void setSkill(int keyId, const QPointF &centre, float range, int features, int slot);
    void setCancelKey(int keyId, const QPointF &point);

    // Macro threads ask these while the GUI thread may clear the slots.
    int findSlot(int keyId) const;
    int tickCount() const;
    QPointF skillCentre(int slot) const;
    // Per-tick drag step of the slot for the cursor now; (0, 0) for none.
    QPointF computeStep(int slot) const;

    // Skill geometry of arena games.
    QPointF adjustCastCentre(const QPointF &centre) const;
    QPointF heroRoleOverride(int slot) const;
    // May set angle divisor and range for the slot.
    void heroAngleOverride(int slot, int *angle, float *range) const;
    bool heroEndsAtColumn() const;

    int activeSlot() const { return m_activeSlot; }
    bool isCancelling() const { return m_cancelling; }
    int minimumCancelHold() const { return m_minCancelHold; }
    bool isDragTimerActive() const { return m_dragTimer.isActive(); }
    int dragTimerInterval() const { return m_dragTimer.interval(); }
    bool isCancelLiftPending() const { return m_cancelLiftTimer.isActive(); }
    int cancelLiftInterval() const { return m_cancelLiftTimer.interval(); }
    // Milliseconds of a steady clock; tests set their own.
    void setClock(std::function<qint64()> clock);

    void liftSkill();

    bool isMapped(int keyId) override;
    bool keyPress(int keyId, bool autoRepeat) override;
    bool keyRelease(int keyId) override;
    bool mousePress(QMouseEvent *event) override;
    bool mouseRelease(QMouseEvent *event) override;
    bool mouseMove(QMouseEvent *event) override;

public slots:
    void timerUpdateSkillPos();
    void timerSkillBusyEnd();
    void timerCancelLift();

private:
    SkillTouchMgr();
    bool press(int keyId, bool autoRepeat);
    bool release(int keyId);
    void pressSkill(int keyId);
    void releaseSkill(int keyId);
    void pressCancel();
    void releaseCancel();
    void restoreMoveByMouse();
    void retargetDrag();
    QPointF castTarget();
    void setSkillPoint(const QPointF &point);
    SkillRecord record(int slot) const;
    int findSlotLocked(int keyId) const;
    qint64 now() const;

    mutable QMutex m_slotMutex;
    QMap<int, SkillRecord> m_slots;
    int m_dragCount = 10;

    bool m_cancelling = false;
    bool m_skipNextRelease = false;
    bool m_moveByMouseHeld = false;
    int m_moveByMouseKey = 0;
    int m_cancelKey = 0;
    QPointF m_cancelPoint;
    int m_activeSlot = -1;
    int m_remainingTicks = 0;
    int m_minCancelHold = 50;
    bool m_busyMode = false;
    QPointF m_step;
    qint64 m_cancelStart = -1;
    QTimer m_dragTimer;
    QTimer m_busyEndTimer;
    QTimer m_cancelLiftTimer;
    std::function<qint64()> m_clock;
};
