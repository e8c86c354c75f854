/*
 * Puts one finger on the configured point under kSourceAttack while the right mouse button is down
 * and lifts it on release, once setAttackPos() has enabled the manager.
 */
#include "input/AttackTouchMgr.h"

#include "input/DevInput.h"

#include <QMouseEvent>

AttackTouchMgr *AttackTouchMgr::getInstance()
{
    static AttackTouchMgr *instance = new AttackTouchMgr;
    return instance;
}

void AttackTouchMgr::setAttackPos(const QPointF &point)
{
    enabled = true;
    inputKinds = kInputMouseButton;
    m_attackPos = point;
}

void AttackTouchMgr::clear()
{
    enabled = false;
    inputKinds = 0;
    m_attackPos = QPointF(0, 0);
}

// Lifts the finger without a button event, as DevInput::releaseAll() needs; with nothing held it
// sends no update.
void AttackTouchMgr::releaseAttack()
{
    if (points(kSourceAttack).isEmpty())
        return;
    removePoints(kSourceAttack);
    send();
}

bool AttackTouchMgr::mousePress(QMouseEvent *event)
{
    if (!acceptsMouseButtons() || event->button() != Qt::RightButton)
        return false;
    setPoints(kSourceAttack, {m_attackPos});
    send();
    return true;
}

bool AttackTouchMgr::mouseRelease(QMouseEvent *event)
{
    if (!acceptsMouseButtons() || event->button() != Qt::RightButton)
        return false;
    removePoints(kSourceAttack);
    send();
    return true;
}
