/*
 * Builds a tilt picture with four key circles around it and carries them through editing, saving
 * and use. The constructor creates the five items and lays them out around one point; later moves
 * shift them together, so the picture's centre is enough to store the position. Hit tests and key
 * lookups walk the items in an order that decides which one wins. saveTo writes centre, keys and
 * description, while applyToRuntime passes on only the keys.
 */
#include "keymap_editor/items/KmGravityMgr.h"

#include "input/GAccelTouchMgr.h"
#include "keymap/KeyMappingConfig.h"

#include <QPainter>

namespace {
KmBaseItem *keyCircle(int key, const QString &tip)
{
    auto *item = new KmBaseItem;
    item->setIcon(QStringLiteral(":/keymapping/circle.png"));
    item->setHighlightIcon(QStringLiteral(":/keymapping/circle_highlight.png"));
    item->setKey(key);
    item->setAcceptsKey(true);
    item->setTip(tip);
    return item;
}
} // namespace

KmGravityMgr::KmGravityMgr(int itemId, const QPoint &position, int upKey, int downKey, int leftKey, int rightKey,
                           const QString &description, QObject *parent)
    : KmBaseMgr(parent, itemId)
{
    m_main = new KmBaseItem;
    m_main->setIcon(QStringLiteral(":/keymapping/gravityTilt.png"));
    m_main->setMovesItem(true);
    m_main->setTip(tr("Tips_SetGravitySensing"));
    m_main->setDescription(description);
    m_up = keyCircle(upKey, tr("Tips_SetTiltUp"));
    m_down = keyCircle(downKey, tr("Tips_SetTiltDown"));
    m_left = keyCircle(leftKey, tr("Tips_SetTiltLeft"));
    m_right = keyCircle(rightKey, tr("Tips_SetTiltRight"));
    moveTo(position);
}

KmGravityMgr::~KmGravityMgr()
{
    // Called with an empty list while the items are still alive; the deletes have to follow it,
    // since shake hands these same pointers to shakeItems.
    shakeItems({});
    for (KmBaseItem *item : {m_main, m_up, m_down, m_left, m_right})
        delete item;
}

KmBaseItem *KmGravityMgr::directionItem(int direction) const
{
    const KmBaseItem *items[] = {m_up, m_down, m_left, m_right};
    return direction >= 0 && direction < 4 ? const_cast<KmBaseItem *>(items[direction]) : nullptr;
}

bool KmGravityMgr::complete() const
{
    return m_main && m_up && m_down && m_left && m_right;
}

void KmGravityMgr::moveTo(const QPoint &p)
{
    if (!complete())
        return;
    m_main->setRect(centeredRect(p, m_main->icon().size()));
    const QRect m = m_main->rect();
    const QSize c = m_up->icon().size();
    const int left = p.x() - (c.width() - 1) / 2;
    const int top = p.y() - (c.height() - 1) / 2;
    // Each circle shares one pixel row or column with the picture, as QRect's bottom is top +
    // height - 1. With the picture's top at 100 and a circle 40 high, the up circle starts at 61
    // and ends at 100.
    m_up->setRect(QRect(left, m.top() - c.height() + 1, c.width(), c.height()));
    m_down->setRect(QRect(left, m.bottom(), c.width(), c.height()));
    m_left->setRect(QRect(m.left() - c.width() + 1, top, c.width(), c.height()));
    m_right->setRect(QRect(m.right(), top, c.width(), c.height()));
}

void KmGravityMgr::moveBy(const QPoint &offset)
{
    for (KmBaseItem *item : {m_main, m_up, m_down, m_left, m_right}) {
        if (item)
            item->moveBy(offset);
    }
}

void KmGravityMgr::paintEdit(QPainter *painter)
{
    if (!complete())
        return;
    painter->drawPixmap(m_main->rect(), m_main->icon());
    const KmBaseItem *keys[] = {m_up, m_down, m_left, m_right};
    for (int i = 0; i < 4; ++i) {
        // Selection 0 means no key, so key i is lit at i + 1: selection 3 lights the left key.
        painter->drawPixmap(keys[i]->rect(), m_selectedDirection == i + 1 ? keys[i]->displayIcon() : keys[i]->icon());
        paintKeyText(painter, keys[i]);
    }
    paintDeleteButton(painter, deleteButtonRect());
}

void KmGravityMgr::paintHint(QPainter *painter, int transparency)
{
    for (KmBaseItem *key : {m_up, m_down, m_left, m_right})
        paintKeyHint(painter, key, transparency, 0, 0, 0);
}

void KmGravityMgr::clearSelection()
{
    m_selectedDirection = 0;
}

void KmGravityMgr::select(KmBaseItem *subItem)
{
    // The position in this list is the selection value: the picture gives 0, which lights no key,
    // and the right key gives 4. Null or a foreign item leaves the earlier selection as it was.
    const KmBaseItem *order[] = {m_main, m_up, m_down, m_left, m_right};
    for (int i = 0; subItem && i < 5; ++i) {
        if (subItem == order[i])
            m_selectedDirection = i;
    }
}

void KmGravityMgr::updateHover(const QPoint &position)
{
    setHoverState(deleteButtonRect().contains(position) ? 2 : 1);
}

void KmGravityMgr::shake()
{
    if (complete())
        shakeItems({m_main, m_up, m_down, m_left, m_right});
}

void KmGravityMgr::rescale(const QSize &oldSize, const QSize &newSize)
{
    if (m_main)
        moveBy(rescaleOffset(rectCenter(m_main->rect()), oldSize, newSize));
}

void KmGravityMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    if (!complete())
        return;
    const QPoint c = rectCenter(m_main->rect());
    // fx and fy turn editor coordinates into the record's: a centre x of 300 with fx 1.5 is stored
    // as 450.
    record->setGravityAcclX(nearest(c.x() * fx));
    record->setGravityAcclY(nearest(c.y() * fy));
    record->setTiltLeftKey(m_left->key());
    record->setTiltRightKey(m_right->key());
    record->setTiltUpKey(m_up->key());
    record->setTiltDownKey(m_down->key());
    record->setGAccelDesc(m_main->description());
}

void KmGravityMgr::applyToRuntime(const QPoint &)
{
    if (!m_up || !m_down || !m_left || !m_right)
        return;
    GAccelTouchMgr *tilt = GAccelTouchMgr::getInstance();
    // The numbers are those of directionItem: 0 up, 1 down, 2 left, 3 right.
    tilt->setTiltKey(2, m_left->key());
    tilt->setTiltKey(3, m_right->key());
    tilt->setTiltKey(0, m_up->key());
    tilt->setTiltKey(1, m_down->key());
}

bool KmGravityMgr::contains(const QPoint &position) const
{
    if (!complete())
        return false;
    // The united rectangle also takes in the corners between the circles, where itemAt finds
    // nothing.
    return unitedRect({m_main->rect(), m_up->rect(), m_down->rect(), m_left->rect(), m_right->rect()}).contains(position);
}

KmBaseItem *KmGravityMgr::itemByKey(int key) const
{
    for (KmBaseItem *item : {m_up, m_down, m_left, m_right}) {
        if (itemHasKey(key, item))
            return item;
    }
    return nullptr;
}

KmBaseItem *KmGravityMgr::itemAt(const QPoint &position) const
{
    // Keys come before the picture so that a key wins on the pixels they share.
    for (KmBaseItem *item : {m_up, m_down, m_left, m_right, m_main}) {
        if (itemContains(position, item))
            return item;
    }
    return nullptr;
}

KmBaseItem *KmGravityMgr::itemByIndex(int index) const
{
    // The side panel counts up, left, down, right.
    const int direction[] = {0, 2, 1, 3};
    return index >= 0 && index < 4 ? directionItem(direction[index]) : nullptr;
}

QString KmGravityMgr::toolTipAt(const QPoint &position) const
{
    // The button lies over the picture, so it has to be tested first or the picture's tip would
    // hide its own.
    if (deleteButtonRect().contains(position))
        return tr("Tips_DeleteMap");
    for (KmBaseItem *item : {m_up, m_down, m_left, m_right, m_main}) {
        if (itemContains(position, item))
            return item->tip();
    }
    return QString();
}

QPoint KmGravityMgr::tipPosition() const
{
    return tipBelow(m_down);
}

QRect KmGravityMgr::deleteButtonRect() const
{
    if (!m_main)
        return QRect();
    const QRect r = m_main->rect();
    const QSize size = deleteButtonSize();
    // The right edge ends up 4 pixels beyond the picture's, whatever the button's width: left +
    // width - 1 = r.right() + 4.
    return QRect(QPoint(r.right() + 4 - size.width() + 1, r.top()), size);
}

QList<int> KmGravityMgr::keys() const
{
    return keysOf({m_up, m_down, m_left, m_right});
}
