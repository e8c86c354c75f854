/*
 * Turns the inherited touch item into an attack point with its own picture and tip, then hands its
 * centre either to the config record or, shifted by the origin, to AttackTouchMgr.
 */
#include "keymap_editor/items/KmAttackMgr.h"

#include "input/AttackTouchMgr.h"
#include "keymap/KeyMappingConfig.h"

#include <QPainter>

KmAttackMgr::KmAttackMgr(int itemId, const QPoint &position, int key, const QString &description, QObject *parent)
    : KmTouchMgr(itemId, position, key, description, parent)
{
    becomeKind(QStringLiteral(":/keymapping/attack_setting.png"), false, key, tr("Tips_DragToAttackPositionAndAttack"), position);
}

void KmAttackMgr::paintEdit(QPainter *painter)
{
    paintPicture(painter, false);
}

void KmAttackMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    const QPoint c = center();
    // Scaled to the record's units and rounded: centre 101 with fx 1.5 is stored as 152.
    record->setAttackX(nearest(c.x() * fx));
    record->setAttackY(nearest(c.y() * fy));
    record->setAttackDesc(circle()->description());
}

void KmAttackMgr::applyToRuntime(const QPoint &origin)
{
    const QPoint c = center();
    const QPointF p(c.x() + origin.x(), c.y() + origin.y());
    AttackTouchMgr::getInstance()->setAttackPos(p);
}
