/*
 * Edits a single touch point bound to one key, and serves as the base for kinds that show another
 * picture. One sub-item, the circle, holds the key, the description and the rectangle; hit tests,
 * tips, painting and saving all read from it. Positions are kept in editor pixels and converted
 * only on the way out: scaled by two factors for the record, shifted by an origin for the runtime.
 * A key of 0 means no key, and such a point is neither saved nor applied here.
 */
#include "keymap_editor/items/KmTouchMgr.h"

#include "input/SingleTouchMgr.h"
#include "keymap/KeyMappingConfig.h"

#include "util/DisplayScale.h"

#include <QCoreApplication>
#include <QPainter>
#include <QStringList>

KmTouchMgr::KmTouchMgr(int itemId, const QPoint &position, int key, const QString &description, QObject *parent)
    : KmBaseMgr(parent, itemId)
{
    m_item = new KmBaseItem;
    m_item->setIcon(QStringLiteral(":/keymapping/circle.png"));
    m_item->setKey(key);
    m_item->setMovesItem(true);
    m_item->setAcceptsKey(true);
    m_item->setAcceptsMouse(true);
    m_item->setAcceptsWheel(true);
    m_item->setConflictKind(1);
    m_item->setTip(tr("Tips_PlsEditKey"));
    m_item->setDescription(description);
    // The icon must be set by now, as its size gives the rectangle. In a constructor this call
    // reaches KmTouchMgr::moveTo even when a derived item is being built.
    moveTo(position);
}

KmTouchMgr::~KmTouchMgr()
{
    // The shake timer may still hold the circle.
    KmBaseItem *item = m_item;
    // With the pointer cleared, the null checks in the other methods hold while the shake is
    // stopped; the circle itself is deleted last.
    m_item = nullptr;
    shakeItems({});
    delete item;
}

void KmTouchMgr::becomeKind(const QString &picture, bool keyboardOnly, int key, const QString &tip,
                            const QPoint &position)
{
    m_item->setIcon(picture);
    m_item->setAcceptsKey(keyboardOnly);
    m_item->setAcceptsMouse(false);
    m_item->setAcceptsWheel(false);
    m_item->setConflictKind(2);
    m_item->setKey(key);
    if (!tip.isEmpty())
        m_item->setTip(tip);
    // Centred again because the constructor sized the rectangle for the circle picture, not for
    // this one.
    m_item->setRect(centeredRect(position, m_item->icon().size()));
}

void KmTouchMgr::moveTo(const QPoint &position)
{
    if (m_item)
        m_item->setRect(centeredRect(position, m_item->icon().size()));
}

void KmTouchMgr::moveBy(const QPoint &offset)
{
    if (m_item)
        m_item->moveBy(offset);
}

void KmTouchMgr::paintEdit(QPainter *painter)
{
    if (!m_item)
        return;
    const QString background =
        m_selected ? QStringLiteral(":/keymapping/circle_highlight.png") : QStringLiteral(":/keymapping/circle.png");
    const QString text = m_item->keyText();
    // Mouse keys are shown as an icon merged with the background, other keys as text over it. The
    // last argument tells whether this circle is the item in conflict.
    if (isMouseKeyText(text)) {
        painter->drawPixmap(m_item->rect(), keyIconPixmap(background, text, m_item == conflictItem()));
    } else {
        painter->drawPixmap(m_item->rect(), QPixmap(adjusteResourcePath(background)));
        paintKeyText(painter, m_item);
    }
    paintDeleteButton(painter, deleteButtonRect());
}

void KmTouchMgr::paintPicture(QPainter *painter, bool withKeyLabel)
{
    if (!m_item)
        return;
    painter->drawPixmap(m_item->rect(), m_item->icon());
    if (withKeyLabel)
        paintKeyText(painter, m_item);
    paintDeleteButton(painter, deleteButtonRect());
}

void KmTouchMgr::paintHint(QPainter *painter, int transparency)
{
    paintKeyHint(painter, m_item, transparency, 0, 0, 0);
}

void KmTouchMgr::clearSelection()
{
    m_selected = false;
}

// Only ever switches the selection on; clearSelection has to be called to drop it.
void KmTouchMgr::select(KmBaseItem *subItem)
{
    if (m_item && subItem == m_item)
        m_selected = true;
}

void KmTouchMgr::updateHover(const QPoint &position)
{
    const QRect button = deleteButtonRect();
    // A kind without a delete button returns an empty rectangle, and its hover state is then left
    // as it is.
    if (!m_item || !button.isValid())
        return;
    setHoverState(button.contains(position) ? 2 : 1);
}

void KmTouchMgr::shake()
{
    if (m_item)
        shakeItems({m_item});
}

void KmTouchMgr::rescale(const QSize &oldSize, const QSize &newSize)
{
    if (m_item)
        moveBy(rescaleOffset(center(), oldSize, newSize));
}

void KmTouchMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    if (!m_item || m_item->key() == 0)
        return;
    const QPoint c = center();
    // Ids start at 1 and slots at 0, so id 50 goes to slot 49.
    const int slot = index() - 1;
    record->setKeyItemX(slot, nearest(c.x() * fx));
    record->setKeyItemY(slot, nearest(c.y() * fy));
    record->setKeyItemKey(slot, m_item->key());
    record->setKeyItemDesc(slot, m_item->description());
}

void KmTouchMgr::applyToRuntime(const QPoint &origin)
{
    if (!m_item || m_item->key() == 0)
        return;
    const QPoint c = center();
    SingleTouchMgr::getInstance()->setKey(m_item->key(), {QPointF(c.x() + origin.x(), c.y() + origin.y())});
}

bool KmTouchMgr::contains(const QPoint &position) const
{
    return itemContains(position, m_item);
}

KmBaseItem *KmTouchMgr::itemByKey(int key) const
{
    return itemHasKey(key, m_item) ? m_item : nullptr;
}

KmBaseItem *KmTouchMgr::itemAt(const QPoint &position) const
{
    return itemContains(position, m_item) ? m_item : nullptr;
}

KmBaseItem *KmTouchMgr::itemByIndex(int) const
{
    return m_item;
}

QString KmTouchMgr::toolTipAt(const QPoint &position) const
{
    if (!m_item)
        return QString();
    // The delete button lies in the circle's own corner, so it has to be tested before the circle.
    if (deleteButtonRect().contains(position))
        return tr("Tips_DeleteMap");
    if (itemContains(position, m_item))
        return m_item->tip();
    return QString();
}

QString KmTouchMgr::composedTip(const QPoint &position, const QString &deleteTip, const QStringList &lines) const
{
    if (!m_item)
        return QString();
    if (deleteButtonRect().contains(position))
        return deleteTip;
    if (!itemContains(position, m_item))
        return QString();
    return lines.join(QLatin1Char('\n'));
}

QString KmTouchMgr::keyText(int) const
{
    return m_item ? m_item->keyText() : QString();
}

QPoint KmTouchMgr::center() const
{
    return m_item ? rectCenter(m_item->rect()) : QPoint();
}

QPoint KmTouchMgr::tipPosition() const
{
    if (!m_item)
        return QPoint();
    return QPoint(center().x(), m_item->rect().bottom() + 26);
}

// Flush with the top-right corner, inside the circle. Both corners are inclusive: with a right
// edge of 59 and a width of 16 the button covers x 44 to 59.
QRect KmTouchMgr::deleteButtonRect() const
{
    if (!m_item)
        return QRect();
    const QRect r = m_item->rect();
    const QSize size = deleteButtonSize();
    return QRect(QPoint(r.right() - size.width() + 1, r.top()), QPoint(r.right(), r.top() + size.height() - 1));
}

// The one entry may be 0 when no key is set.
QList<int> KmTouchMgr::keys() const
{
    return m_item ? QList<int>{m_item->key()} : QList<int>{};
}
