/*
 * Gives a touch key the map picture and its own place in the record and the runtime. saveTo and
 * applyToRuntime both start from the centre, but saveTo scales it for the record while
 * applyToRuntime shifts it by the origin.
 */
#include "keymap_editor/items/KmMapMgr.h"

#include "input/MobaAidTouchMgr.h"
#include "keymap/KeyMappingConfig.h"

#include <QPainter>

KmMapMgr::KmMapMgr(int itemId, const QPoint &position, int key, QObject *parent)
    : KmTouchMgr(itemId, position, key, QString(), parent)
{
    becomeKind(QStringLiteral(":/keymapping/map_setting.png"), true, key, QString(), position);
}

void KmMapMgr::paintEdit(QPainter *painter)
{
    paintPicture(painter, true);
}

void KmMapMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    const QPoint c = center();
    // The base saveTo is not called, so this method writes only the map fields.
    record->setMapKey(circle()->key());
    record->setMapX(nearest(c.x() * fx));
    record->setMapY(nearest(c.y() * fy));
}

void KmMapMgr::applyToRuntime(const QPoint &origin)
{
    const QPoint c = center();
    const QPointF p(c.x() + origin.x(), c.y() + origin.y());
    MobaAidTouchMgr::getInstance()->setMapKey(circle()->key(), p);
}

QString KmMapMgr::toolTipAt(const QPoint &position) const
{
    const QString key = circle()->keyText();
    return composedTip(position, tr("Tips_DeleteMap"),
                       {tr("Tips_MobaMapping"),
                        tr("Tips_PressSomeKeyToExpandMap").arg(key)});
}
