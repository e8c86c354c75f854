/*
 * Places the key that cancels a skill cast, reusing the base class's touch circle with another
 * picture, and passes its centre and key to the record and to SkillTouchMgr.
 */
#include "keymap_editor/items/KmSkillCancelMgr.h"

#include "input/SkillTouchMgr.h"
#include "keymap/KeyMappingConfig.h"

#include <QPainter>

KmSkillCancelMgr::KmSkillCancelMgr(int itemId, const QPoint &position, int key, const QString &description, QObject *parent)
    : KmTouchMgr(itemId, position, key, description, parent)
{
    becomeKind(QStringLiteral(":/keymapping/cancelSkill_setting.png"), true, key, QString(), position);
}

void KmSkillCancelMgr::paintEdit(QPainter *painter)
{
    paintPicture(painter, true);
}

void KmSkillCancelMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    const QPoint c = center();
    record->setCancelSkillKey(circle()->key());
    record->setCancelSkillX(nearest(c.x() * fx));
    record->setCancelSkillY(nearest(c.y() * fy));
    record->setSkillCancelDesc(circle()->description());
}

void KmSkillCancelMgr::applyToRuntime(const QPoint &origin)
{
    const QPoint c = center();
    const QPointF p(c.x() + origin.x(), c.y() + origin.y());
    SkillTouchMgr::getInstance()->setCancelKey(circle()->key(), p);
}

// Composed on each call because the text names the current key; that is why the constructor passes
// an empty tip to becomeKind.
QString KmSkillCancelMgr::toolTipAt(const QPoint &position) const
{
    const QString key = circle()->keyText();
    return composedTip(position, tr("Tips_DeleteMap"),
                       {tr("Tips_MobaMapping"),
                        tr("Tips_PressSomeKeyToCancelSkill").arg(key)});
}

// An empty rectangle contains no point, so composedTip cannot return its delete text here, and
// KmTouchMgr::updateHover returns before it sets a hover state.
QRect KmSkillCancelMgr::deleteButtonRect() const
{
    return QRect();
}
