/*
 * Gives script keys their shared painting, hit testing and tips. The pictures and hint style come
 * from the Look passed by the derived class, which also supplies settingTip(). The delete and
 * setting buttons are computed from the circle's rectangle on each call, so they follow it without
 * being moved themselves.
 */
#include "keymap_editor/items/KmScriptKeyMgr.h"

#include "util/DisplayScale.h"

#include <QHash>
#include <QPainter>

KmScriptKeyMgr::KmScriptKeyMgr(int itemId, const QPoint &position, int key, const QString &script,
                               const QString &description, int touchKind, const Look &look, QObject *parent)
    : KmTouchMgr(itemId, position, key, description, parent)
    , m_look(look)
{
    // The Look is copied, but its strings are only pointed to, so they must outlive the item, as
    // string literals do.
    setTouchKind(touchKind);
    circle()->setValue(script);
}

QString KmScriptKeyMgr::script() const
{
    return circle() ? circle()->value().toString() : QString();
}

void KmScriptKeyMgr::paintEdit(QPainter *painter)
{
    KmBaseItem *item = circle();
    if (!item)
        return;
    const QString background = QLatin1String(isSelected() ? m_look.circleSelected : m_look.circle);
    const QString text = item->keyText();
    if (isMouseKeyText(text)) {
        // A mouse key is drawn as one pixmap made from background and key; other keys get the
        // background first and their text over it.
        painter->drawPixmap(item->rect(), keyIconPixmap(background, text, item == conflictItem()));
    } else {
        painter->drawPixmap(item->rect(), QPixmap(adjusteResourcePath(background)));
        paintKeyText(painter, item);
    }
    painter->drawPixmap(settingButtonRect(), paintSettingButton());
    paintDeleteButton(painter, deleteButtonRect());
}

void KmScriptKeyMgr::paintHint(QPainter *painter, int transparency)
{
    paintKeyHint(painter, circle(), transparency, m_look.hintStyle, 0, 0);
}

void KmScriptKeyMgr::updateHover(const QPoint &position)
{
    setSettingHovered(settingButtonRect().contains(position));
    setHoverState(deleteButtonRect().contains(position) ? 2 : 1);
}

bool KmScriptKeyMgr::contains(const QPoint &position) const
{
    if (!circle())
        return false;
    // The buttons lie outside the circle, so they must be part of the area for a pointer over them
    // to count as on the item.
    return unitedRect({circle()->rect(), deleteButtonRect(), settingButtonRect()}).contains(position);
}

QString KmScriptKeyMgr::toolTipAt(const QPoint &position) const
{
    if (!circle())
        return QString();
    if (deleteButtonRect().contains(position))
        return tr("Tips_DeleteMap");
    if (settingButtonRect().contains(position))
        return settingTip();
    if (itemContains(position, circle()))
        return circle()->tip();
    return QString();
}

QRect KmScriptKeyMgr::deleteButtonRect() const
{
    if (!circle())
        return QRect();
    const QRect r = circle()->rect();
    // right() is the last column inside the circle, so the button starts in the first column
    // outside it.
    return QRect(QPoint(r.right() + 1, r.top() + 2), deleteButtonSize());
}

QRect KmScriptKeyMgr::settingButtonRect() const
{
    if (!circle())
        return QRect();
    const QRect r = circle()->rect();
    const QSize size = settingButtonSize();
    // The button's last row ends 2 px above the circle's: with a bottom of 60 and a height of 16,
    // the top is 43 and the last row 58.
    return QRect(QPoint(r.right() + 2, r.bottom() - 2 - size.height() + 1), size);
}

QPixmap KmScriptKeyMgr::paintSettingButton() const
{
    return QPixmap(adjusteResourcePath(QLatin1String(settingHovered() ? m_look.buttonHover : m_look.button)));
}

QSize KmScriptKeyMgr::settingButtonSize() const
{
    // One size per picture, read once.
    static QHash<const char *, QSize> sizes;
    // The hash compares the pointer, not the text, so equal paths at different addresses get
    // separate entries. Only the normal picture is measured; the hover picture is drawn into the
    // same rectangle.
    auto it = sizes.find(m_look.button);
    if (it == sizes.end())
        it = sizes.insert(m_look.button, QPixmap(adjusteResourcePath(QLatin1String(m_look.button))).size());
    return *it;
}
