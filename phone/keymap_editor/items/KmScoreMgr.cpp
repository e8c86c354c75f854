/*
 * Shows a score key on the picture and hands its key and centre to the record and to
 * MobaAidTouchMgr. Both start from center(): saveTo scales it by fx and fy, applyToRuntime shifts
 * it by origin.
 */
#include "keymap_editor/items/KmScoreMgr.h"

#include "input/MobaAidTouchMgr.h"
#include "keymap/KeyMappingConfig.h"

#include <QPainter>

KmScoreMgr::KmScoreMgr(int itemId, const QPoint &position, int key, QObject *parent)
    : KmTouchMgr(itemId, position, key, QString(), parent)
{
    becomeKind(QStringLiteral(":/keymapping/score_setting.png"), true, key, QString(), position);
}

void KmScoreMgr::paintEdit(QPainter *painter)
{
    paintPicture(painter, true);
}

void KmScoreMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    const QPoint c = center();
    // The score key has record fields of its own, so the base saveTo is not called. A centre x of
    // 200 with fx 1.5 is stored as 300.
    record->setScoreKey(circle()->key());
    record->setScoreX(nearest(c.x() * fx));
    record->setScoreY(nearest(c.y() * fy));
}

void KmScoreMgr::applyToRuntime(const QPoint &origin)
{
    const QPoint c = center();
    const QPointF p(c.x() + origin.x(), c.y() + origin.y());
    MobaAidTouchMgr::getInstance()->setScoreKey(circle()->key(), p);
}

QString KmScoreMgr::toolTipAt(const QPoint &position) const
{
    const QString key = circle()->keyText();
    return composedTip(position, tr("Tips_DeleteMap"),
                       {tr("Tips_MobaMapping"),
                        tr("Tips_PressSomeKeyToViewScore").arg(key)});
}
