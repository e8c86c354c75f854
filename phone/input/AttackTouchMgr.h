#pragma once

#include "input/BaseTouch.h"

// The right mouse button held holds one finger on the attack point.
class AttackTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static AttackTouchMgr *getInstance();

    void setAttackPos(const QPointF &point);
    void clear();
    void releaseAttack();

    bool mousePress(QMouseEvent *event) override;
    bool mouseRelease(QMouseEvent *event) override;

private:
    AttackTouchMgr() = default;
    QPointF m_attackPos;
};
