/*
 * Places the MOBA sight key: the touch circle built by the base class gets its own picture and
 * takes keyboard keys only, and its centre, key and description go to the record or, without the
 * description, to MobaAidTouchMgr.
 */
#include "keymap_editor/items/KmSightMgr.h"

#include "input/MobaAidTouchMgr.h"
#include "keymap/KeyMappingConfig.h"

#include <QPainter>

KmSightMgr::KmSightMgr(int itemId, const QPoint &position, int key, const QString &description, QObject *parent)
    : KmTouchMgr(itemId, position, key, description, parent)
{
    becomeKind(QStringLiteral(":/keymapping/sight_setting.png"), true, key, tr("Tips_PressedToSightInfo"), position);
}

void KmSightMgr::paintEdit(QPainter *painter)
{
    paintPicture(painter, true);
}

void KmSightMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    // The centre is in editor pixels; fx and fy turn it into the record's frame, so x 320 with fx
    // 1.5 is stored as 480.
    const QPoint c = center();
    record->setSightKey(circle()->key());
    record->setSightX(nearest(c.x() * fx));
    record->setSightY(nearest(c.y() * fy));
    record->setSightDesc(circle()->description());
}

void KmSightMgr::applyToRuntime(const QPoint &origin)
{
    const QPoint c = center();
    const QPointF p(c.x() + origin.x(), c.y() + origin.y());
    MobaAidTouchMgr::getInstance()->setSightKey(circle()->key(), p);
}
