/*
 * Specialises a touch key for looking around: the key and centre go to record fields of their own
 * on saving and to ObserveTouchMgr on use. The two paths treat the centre differently, scaling it
 * by fx and fy for the record and adding the origin for the runtime.
 */
#include "keymap_editor/items/KmObserveMgr.h"

#include "input/ObserveTouchMgr.h"
#include "keymap/KeyMappingConfig.h"

#include <QPainter>

KmObserveMgr::KmObserveMgr(int itemId, const QPoint &position, int key, const QString &description, QObject *parent)
    : KmTouchMgr(itemId, position, key, description, parent)
{
    becomeKind(QStringLiteral(":/keymapping/mapView.png"), true, key, QString(), position);
}

void KmObserveMgr::paintEdit(QPainter *painter)
{
    paintPicture(painter, true);
}

void KmObserveMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    const QPoint c = center();
    record->setMapViewKey(circle()->key());
    record->setMapViewX(nearest(c.x() * fx));
    record->setMapViewY(nearest(c.y() * fy));
    record->setObserveDesc(circle()->description());
}

void KmObserveMgr::applyToRuntime(const QPoint &origin)
{
    const QPoint c = center();
    // A centre of (100, 50) with an origin of (20, 10) is passed on as (120, 60).
    const QPointF p(c.x() + origin.x(), c.y() + origin.y());
    ObserveTouchMgr::getInstance()->setKey(circle()->key(), p);
}

QString KmObserveMgr::toolTipAt(const QPoint &position) const
{
    const QString key = circle()->keyText();
    return composedTip(position, tr("Tips_DeleteMap"),
                       {tr("Tips_ShootMapping"),
                        tr("Tips_PressSomeKeyToViewPositionInfo").arg(key),
                        tr("Tips_MobaMapping"),
                        tr("Tips_PressSomeKeyToViewMapInfo").arg(key)});
}

QPoint KmObserveMgr::tipPosition() const
{
    // bottom() is the circle's last pixel row, so a circle ending at 138 puts the tip at 200.
    return QPoint(center().x(), circle()->rect().bottom() + 62);
}
