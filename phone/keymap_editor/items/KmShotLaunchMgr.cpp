/*
 * Marks the point where shooting mode fires, passing its centre to the record scaled by fx and fy,
 * and to ShotTouchMgr shifted by origin.
 */
#include "keymap_editor/items/KmShotLaunchMgr.h"

#include "input/ShotTouchMgr.h"
#include "keymap/KeyMappingConfig.h"

#include <QPainter>

KmShotLaunchMgr::KmShotLaunchMgr(int itemId, const QPoint &position, int key, const QString &description, QObject *parent)
    : KmTouchMgr(itemId, position, key, description, parent)
{
    becomeKind(QStringLiteral(":/keymapping/shootAction.png"), false, key, tr("Tips_DragToOpenPositionAndShoot"), position);
}

void KmShotLaunchMgr::paintEdit(QPainter *painter)
{
    paintPicture(painter, false);
}

void KmShotLaunchMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    const QPoint c = center();
    // Only the point and the description are stored, not the key; a centre x of 200 with fx 0.5
    // becomes 100.
    record->setShotX(nearest(c.x() * fx));
    record->setShotY(nearest(c.y() * fy));
    record->setShotLaunchDesc(circle()->description());
}

void KmShotLaunchMgr::applyToRuntime(const QPoint &origin)
{
    const QPoint c = center();
    const QPointF p(c.x() + origin.x(), c.y() + origin.y());
    ShotTouchMgr::getInstance()->setFirePos(p);
}
