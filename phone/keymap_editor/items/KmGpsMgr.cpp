/*
 * Builds the compass item from six sub-items it owns: a compass picture, four direction keys and a
 * square showing the range. moveTo lays them out around one point, and moveBy shifts them
 * together. Sizing, edge tests and cursor shapes of the range square are delegated to
 * KmRangeSquare. Directions are numbered in three ways: north, south, west, east inside the class,
 * another order for the runtime and a third for the side panel, so each crossing goes through a
 * small table. saveTo writes the layout and keys to the record, while applyToRuntime hands keys
 * and range to GpsTouchMgr.
 */
#include "keymap_editor/items/KmGpsMgr.h"

#include "input/GpsTouchMgr.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap_editor/items/KmRangeSquare.h"
#include "util/DisplayScale.h"

#include <QPainter>

namespace {
// The caller owns the returned item; it gets its rectangle later, from moveTo.
KmBaseItem *keyItem(int key, const QString &tip)
{
    auto *item = new KmBaseItem;
    item->setKey(key);
    item->setAcceptsKey(true);
    item->setTip(tip);
    return item;
}
} // namespace

KmGpsMgr::KmGpsMgr(int itemId, const QPoint &position, int northKey, int southKey, int westKey, int eastKey,
                   int range, const QString &description, QObject *parent)
    : KmBaseMgr(parent, itemId)
{
    m_center = new KmBaseItem;
    m_center->setIcon(QStringLiteral(":/keymapping/compass.png"));
    m_center->setMovesItem(true);
    m_center->setTip(tr("Tips_GPS"));
    m_center->setDescription(description);
    m_north = keyItem(northKey, tr("Tips_SetGpsNorth"));
    m_south = keyItem(southKey, tr("Tips_SetGpsSouth"));
    m_west = keyItem(westKey, tr("Tips_SetGpsWest"));
    m_east = keyItem(eastKey, tr("Tips_SetGpsEast"));
    m_range = new KmBaseItem;
    m_range->setIcon(QStringLiteral(":/keymapping/navi_bg.png"));
    m_range->setValue(range);
    // Has to come last: moveTo does nothing until all six sub-items exist, and it reads the
    // compass icon's size and the range value set above.
    moveTo(position);
}

KmGpsMgr::~KmGpsMgr()
{
    // The base class keeps plain pointers to the shaking sub-items, and its destructor runs after
    // this one, so the shake is replaced by an empty one while the sub-items still exist.
    shakeItems({});
    for (KmBaseItem *item : {m_center, m_north, m_south, m_west, m_east, m_range})
        delete item;
}

// 0 to 3 stand for north, south, west and east; anything else gives null.
KmBaseItem *KmGpsMgr::directionItem(int direction) const
{
    const KmBaseItem *items[] = {m_north, m_south, m_west, m_east};
    return direction >= 0 && direction < 4 ? const_cast<KmBaseItem *>(items[direction]) : nullptr;
}

int KmGpsMgr::range() const
{
    return m_range ? m_range->value().toInt() : 0;
}

bool KmGpsMgr::complete() const
{
    return m_center && m_north && m_south && m_west && m_east && m_range;
}

// Shows half of what the range exceeds 66 by, truncated: 166 reads 50, 67 reads 0, and 60 reads
// -3.
QString KmGpsMgr::rangeText() const
{
    return tr("Tips_AdjustGps").arg(int((double(range()) - 66) * 0.5));
}

void KmGpsMgr::moveTo(const QPoint &p)
{
    if (!complete())
        return;
    m_center->setRect(centeredRect(p, m_center->icon().size()));
    KmRangeSquare::place(m_range, p, range());
    // The 40 px key squares sit evenly around the point. For (100, 100) their centres come out at
    // (100, 64), (100, 136), (64, 100) and (136, 100), each 36 px away.
    m_north->setRect(QRect(p.x() - 19, p.y() - 55, 40, 40));
    m_south->setRect(QRect(p.x() - 19, p.y() + 17, 40, 40));
    m_west->setRect(QRect(p.x() - 55, p.y() - 19, 40, 40));
    m_east->setRect(QRect(p.x() + 17, p.y() - 19, 40, 40));
}

// Shifts what exists without a new layout, so sizes and relative places stay as they are.
void KmGpsMgr::moveBy(const QPoint &offset)
{
    for (KmBaseItem *item : {m_center, m_range, m_north, m_south, m_west, m_east}) {
        if (item)
            item->moveBy(offset);
    }
}

void KmGpsMgr::dragHandle(const QPoint &position, KmBaseItem *handle)
{
    if (m_range && handle == m_range)
        KmRangeSquare::drag(m_range, position);
}

void KmGpsMgr::paintEdit(QPainter *painter)
{
    if (!complete())
        return;
    static const char *const compasses[] = {":/keymapping/compass.png", ":/keymapping/compass_north.png",
                                            ":/keymapping/compass_south.png", ":/keymapping/compass_west.png",
                                            ":/keymapping/compass_east.png"};
    // m_selectedDirection is the index into the pictures: 0 is the plain compass and 1 to 4 are
    // north, south, west and east, one more than directionItem's numbers.
    if (m_selectedDirection >= 0 && m_selectedDirection <= 4)
        painter->drawPixmap(m_center->rect(), QPixmap(adjusteResourcePath(QLatin1String(compasses[m_selectedDirection]))));
    painter->drawPixmap(m_range->rect(), QPixmap(adjusteResourcePath(m_hovered ? QStringLiteral(":/keymapping/navi_bg_hl.png")
                                                                               : QStringLiteral(":/keymapping/navi_bg.png"))));
    // Key texts and the delete button are drawn after the two pictures so that neither covers
    // them.
    for (KmBaseItem *key : {m_north, m_south, m_west, m_east})
        paintKeyText(painter, key);
    paintDeleteButton(painter, deleteButtonRect());
}

void KmGpsMgr::paintHint(QPainter *painter, int transparency)
{
    for (KmBaseItem *key : {m_north, m_south, m_west, m_east})
        paintKeyHint(painter, key, transparency, 0, 0, 0);
}

void KmGpsMgr::clearSelection()
{
    m_selectedDirection = 0;
}

void KmGpsMgr::select(KmBaseItem *subItem)
{
    // Same order as the pictures in paintEdit. Selecting the compass itself gives 0, like
    // clearSelection; null or the range square leaves the selection unchanged.
    const KmBaseItem *order[] = {m_center, m_north, m_south, m_west, m_east};
    for (int i = 0; subItem && i < 5; ++i) {
        if (subItem == order[i])
            m_selectedDirection = i;
    }
}

void KmGpsMgr::resetHover()
{
    m_hovered = false;
    KmBaseMgr::resetHover();
}

// The position is not checked against the item, so the caller must already know the mouse is over
// it; only the delete button is told apart here.
void KmGpsMgr::updateHover(const QPoint &position)
{
    m_hovered = true;
    setHoverState(deleteButtonRect().contains(position) ? 2 : 1);
}

void KmGpsMgr::shake()
{
    if (m_center && m_range)
        shakeItems({m_center, m_range});
}

void KmGpsMgr::rescale(const QSize &oldSize, const QSize &newSize)
{
    if (!m_center)
        return;
    moveBy(rescaleOffset(rectCenter(m_center->rect()), oldSize, newSize));
    // The range square scales with the width alone, which matches saveTo, where the range is
    // multiplied by fx and not fy.
    KmRangeSquare::rescale(m_range, oldSize.width(), newSize.width());
}

void KmGpsMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    if (!complete())
        return;
    const QPoint c = rectCenter(m_center->rect());
    record->setGpsX(nearest(c.x() * fx));
    record->setGpsY(nearest(c.y() * fy));
    record->setGpsNorthKey(m_north->key());
    record->setGpsSouthKey(m_south->key());
    record->setGpsWestKey(m_west->key());
    record->setGpsEastKey(m_east->key());
    // The record holds half the square's width in its own frame: 200 px with fx 1.5 gives 150. The
    // bound comes before the conversion because converting a double beyond int's range is
    // undefined; the fraction is cut off, not rounded as for the position.
    record->setGpsRange(int(qBound(-1e9, m_range->rect().width() * 0.5 * fx, 1e9)));
    record->setGpsDesc(m_center->description());
}

// Needs no origin, since only keys and the range are passed on. A key of 0 is handed over too, so
// a cleared direction reaches the runtime as well.
void KmGpsMgr::applyToRuntime(const QPoint &)
{
    GpsTouchMgr *gps = GpsTouchMgr::getInstance();
    // The runtime counts east, west, south, north.
    const KmBaseItem *byRuntimeIndex[] = {m_east, m_west, m_south, m_north};
    for (int i = 3; i >= 0; --i) {
        if (byRuntimeIndex[i])
            gps->setDirectionKey(i, byRuntimeIndex[i]->key());
    }
    if (m_range)
        gps->setRange(range());
}

// handle and tip are written only when the position is on the square's edge; on false they keep
// the caller's values.
bool KmGpsMgr::handleAt(const QPoint &position, KmBaseItem *&handle, QString &tip)
{
    if (!KmRangeSquare::onEdge(m_range, position))
        return false;
    handle = m_range;
    tip = rangeText();
    return true;
}

// The range square alone decides: a compass or key pixel outside it does not count as part of the
// item.
bool KmGpsMgr::contains(const QPoint &position) const
{
    return itemContains(position, m_range);
}

int KmGpsMgr::cursorShapeAt(const QPoint &position) const
{
    return KmRangeSquare::cursorShape(m_range, position);
}

// If two directions share a key, the first in the order north, south, west, east is returned.
KmBaseItem *KmGpsMgr::itemByKey(int key) const
{
    for (KmBaseItem *item : {m_north, m_south, m_west, m_east}) {
        if (itemHasKey(key, item))
            return item;
    }
    return nullptr;
}

KmBaseItem *KmGpsMgr::itemAt(const QPoint &position) const
{
    // Tested from the top layer down: the keys lie around the compass centre and the range square
    // surrounds the point, so testing either picture earlier could hide a key from the mouse.
    for (KmBaseItem *item : {m_north, m_south, m_west, m_east, m_center, m_range}) {
        if (itemContains(position, item))
            return item;
    }
    return nullptr;
}

KmBaseItem *KmGpsMgr::itemByIndex(int index) const
{
    // The side panel counts north, west, south, east.
    const int direction[] = {0, 2, 1, 3};
    // Index 1, for example, maps to direction 2, the west key.
    return index >= 0 && index < 4 ? directionItem(direction[index]) : nullptr;
}

QString KmGpsMgr::toolTipAt(const QPoint &position) const
{
    // The button sits in the compass picture's corner, so it is tested before the compass can
    // claim the position.
    if (deleteButtonRect().contains(position))
        return tr("Tips_DeleteMap");
    for (KmBaseItem *item : {m_north, m_south, m_west, m_east, m_center}) {
        if (itemContains(position, item))
            return item->tip();
    }
    // Comes last so that keys and compass keep their own tips inside the square; the text is built
    // on each call because it contains the current range.
    if (itemContains(position, m_range))
        return rangeText();
    return QString();
}

QPoint KmGpsMgr::tipPosition() const
{
    return tipBelow(m_center);
}

QRect KmGpsMgr::deleteButtonRect() const
{
    // Anchored to the compass picture, not the range square, so resizing the range leaves the
    // button in place.
    return cornerDeleteButton(m_center);
}

QList<int> KmGpsMgr::keys() const
{
    return keysOf({m_north, m_south, m_west, m_east});
}
