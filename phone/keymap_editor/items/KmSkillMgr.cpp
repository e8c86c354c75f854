/*
 * Edits one skill of an arena game as three sub-items, the button, the range slider's dock and its
 * cursor, plus a popup that holds the cast features. The button's rectangle is the anchor: the
 * dock, the two small buttons and the popup are placed from it, so it has to move before they do.
 * The range is kept as the cursor's value; a drag changes that value and then places the cursor
 * from it. Saving and applying read the button, the range and the popup's features, and both do
 * nothing when the popup is missing.
 */
#include "keymap_editor/items/KmSkillMgr.h"

#include "common/KeyCodes.h"
#include "input/SkillTouchMgr.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap_editor/PopupPlacement.h"
#include "keymap_editor/items/KmShotAimMgr.h"
#include "keymap_editor/items/SkillFeatureFrame.h"
#include "util/DisplayScale.h"

#include <QPainter>
#include <QWidget>

namespace {
KmBaseItem *part(const char *icon, const QString &tip)
{
    auto *item = new KmBaseItem;
    item->setIcon(QLatin1String(icon));
    item->setTip(tip);
    return item;
}

// The width is read on first use and kept. Zero stands for not loaded yet, so a picture that fails
// to load is tried again on the next call.
int rangePictureWidth()
{
    static int width = 0;
    if (width == 0)
        width = QPixmap(adjusteResourcePath(QStringLiteral(":/keymapping/touchSlideRange.png"))).width();
    return width;
}
} // namespace

void placeFeatureFrame(QWidget *popup, const QRect &r)
{
    if (!popup)
        return;
    // With a parent, the width is that of the whole window while the room is only the parent's own
    // rectangle. A popup without a parent falls back to its own window and size.
    QWidget *parent = popup->parentWidget();
    const int m = parent ? parent->window()->width() : popup->window()->width();
    const QRect room = parent ? parent->rect() : QRect(QPoint(0, 0), popup->size());
    popup->move(PopupPlacement::skillPopupPos(r, popup->size(), m, room));
}

KmSkillMgr::KmSkillMgr(int itemId, const QPoint &position, int key, float range, int features, int naviMode,
                       const QString &description, QObject *parent)
    : KmBaseMgr(parent, itemId)
{
    // The popup needs a widget as its parent. With any other parent m_frame stays null, and
    // moveTo, saveTo and applyToRuntime return early.
    if (auto *widget = qobject_cast<QWidget *>(parent))
        m_frame = new SkillFeatureFrame(widget, features, naviMode);
    m_skill = part(":/keymapping/touchSlide_setting.png", tr("Tips_SmartCastDragSkillPosition"));
    m_skill->setKey(key);
    m_skill->setAcceptsKey(true);
    m_skill->setAcceptsMouse(true);
    m_skill->setMovesItem(true);
    m_skill->setDescription(description);
    m_cursor = part(":/keymapping/touchSlideCursor.png", tr("Tips_AjustSkillRangePlsReferenceRole"));
    m_cursor->setValue(range);
    m_dock = part(":/keymapping/touchSlideDock.png", tr("Tips_AjustSkillRangePlsReferenceRole"));
    // Comes after the icons and the range are set, since the rectangles are worked out from them.
    moveTo(position);
    m_hovered = false;
    KmBaseMgr::resetHover();
}

KmSkillMgr::~KmSkillMgr()
{
    // The shake has to let go of the items before they are deleted.
    shakeItems({});
    for (KmBaseItem *item : {m_skill, m_cursor, m_dock})
        delete item;
    // The pointer is null if the overlay has already deleted its child, and deleting null does
    // nothing.
    delete m_frame.data();
}

float KmSkillMgr::range() const
{
    return m_cursor ? m_cursor->value().toFloat() : 0.0f;
}

// The way from the button's centre to the dock's, worked out once from the icon sizes and shared
// by all skill items. A 60 by 60 button and a 20 by 100 dock give (-11 - 29, 8 - 29) = (-40, -21),
// so the dock stands on the left.
QPoint KmSkillMgr::dockOffset() const
{
    static QPoint offset;
    if (offset.isNull() && m_skill && m_dock) {
        const QSize a = m_skill->icon().size();
        const QSize d = m_dock->icon().size();
        offset = QPoint((-d.width() - 3) / 2 - (a.width() - 1) / 2, (2 * a.height() - d.height() - 3) / 2 - (a.height() - 1) / 2);
    }
    return offset;
}

// The order matters: the dock is placed from the point, the cursor from the dock, and the popup
// from the setting button, which follows the skill button.
void KmSkillMgr::moveTo(const QPoint &p)
{
    if (!m_skill || !m_cursor || !m_dock || !m_frame)
        return;
    m_skill->setRect(centeredRect(p, m_skill->icon().size()));
    m_dock->setRect(centeredRect(p + dockOffset(), m_dock->icon().size()));
    placeRangeCursor();
    placeFeatureFrame(m_frame, settingButtonRect());
}

void KmSkillMgr::placeRangeCursor()
{
    if (!m_cursor || !m_dock)
        return;
    const QSize size = m_cursor->icon().size();
    const QRect dock(m_dock->rect().topLeft(), m_dock->icon().size());
    const int top = KmSlider::cursorTop(dock, size.height(), range(), 1.0, 0.7, true);
    // The 5 shifts the cursor left of the dock's middle: one 21 wide on a dock centred at x 100
    // starts at 100 - 10 - 5 = 85.
    const int left = rectCenter(m_dock->rect()).x() - (size.width() - 1) / 2 - 5;
    m_cursor->setRect(QRect(left, top, size.width(), size.height()));
}

void KmSkillMgr::moveBy(const QPoint &offset)
{
    for (KmBaseItem *item : {m_skill, m_cursor, m_dock}) {
        if (item)
            item->moveBy(offset);
    }
    // The items have to move first, because settingButtonRect is taken from the button's new
    // rectangle.
    placeFeatureFrame(m_frame, settingButtonRect());
}

// Only the cursor can be dragged, and only the height of the position counts. The value is stored
// first, then placeRangeCursor reads it back through range().
void KmSkillMgr::dragHandle(const QPoint &position, KmBaseItem *handle)
{
    if (!handle || handle != m_cursor || !m_dock)
        return;
    m_cursor->setValue(float(KmSlider::valueAt(position.y(), m_dock->rect(), handle->rect().height(), 0.3, 1.0)));
    placeRangeCursor();
}

QRect KmSkillMgr::rangeCircleRect() const
{
    if (!m_frame || !m_cursor || !m_frame->parentWidget())
        return QRect();
    const QWidget *overlay = m_frame->parentWidget();
    const int w = overlay->width();
    const int h = overlay->height();
    const double side = rangePictureWidth() * double(h) / 720.0 * ((range() - 0.29) * 1.4 + 0.5);
    // Stored ranges come from files: a huge one still gives a drawable square.
    const int d = int(qBound(0.0, side, 1e6));
    return QRect(int(w * 0.5) - (d - 1) / 2, int(h * 0.5) - (d - 1) / 2, d, d);
}

void KmSkillMgr::paintEdit(QPainter *painter)
{
    if (!m_skill || !m_cursor || !m_dock)
        return;
    // The circle is drawn first so that the slider and the button lie over it. A range so low that
    // the side becomes 0 gives an invalid rectangle, and the circle is skipped.
    if (m_hovered) {
        const QRect circle = rangeCircleRect();
        if (circle.isValid())
            painter->drawPixmap(circle, QPixmap(adjusteResourcePath(QStringLiteral(":/keymapping/touchSlideRange.png"))));
        painter->drawPixmap(m_dock->rect(), m_dock->icon());
        painter->drawPixmap(m_cursor->rect(), m_cursor->icon());
    }
    painter->drawPixmap(m_skill->rect(), m_skill->icon());
    paintKeyText(painter, m_skill);
    painter->drawPixmap(settingButtonRect(), paintSettingButton());
    paintDeleteButton(painter, deleteButtonRect());
}

void KmSkillMgr::paintHint(QPainter *painter, int transparency)
{
    paintKeyHint(painter, m_skill, transparency, 0, 0, 0);
}

void KmSkillMgr::resetHover()
{
    m_hovered = false;
    KmBaseMgr::resetHover();
}

void KmSkillMgr::updateHover(const QPoint &position)
{
    m_hovered = true;
    setSettingHovered(settingButtonRect().contains(position));
    setHoverState(deleteButtonRect().contains(position) ? 2 : 1);
}

void KmSkillMgr::shake()
{
    if (m_skill && m_cursor && m_dock)
        shakeItems({m_skill, m_cursor, m_dock});
}

// Works as a toggle: a second call hides the popup again. It is raised when shown so that sibling
// widgets do not cover it.
void KmSkillMgr::openSetting()
{
    if (!m_frame)
        return;
    m_frame->setVisible(m_frame->isHidden());
    if (m_frame->isVisible())
        m_frame->raise();
}

void KmSkillMgr::closeSetting()
{
    if (m_frame)
        m_frame->hide();
}

void KmSkillMgr::rescale(const QSize &oldSize, const QSize &newSize)
{
    if (m_skill)
        moveBy(rescaleOffset(rectCenter(m_skill->rect()), oldSize, newSize));
}

void KmSkillMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    if (!m_skill || !m_cursor || !m_frame)
        return;
    // Id 65 gives slot 2. Unlike KmTouchMgr::saveTo, a key of 0 is written too.
    const int slot = index() - 63;
    const QPoint c = rectCenter(m_skill->rect());
    record->setSkillX(slot, nearest(c.x() * fx));
    record->setSkillY(slot, nearest(c.y() * fy));
    record->setSkillKey(slot, m_skill->key());
    record->setSkillFeatures(slot, m_frame->features());
    record->setSkillRange(slot, range());
    record->setSkillDesc(slot, m_skill->description());
}

void KmSkillMgr::applyToRuntime(const QPoint &origin)
{
    if (!m_skill || !m_cursor || !m_frame)
        return;
    const QPoint c = rectCenter(m_skill->rect());
    SkillTouchMgr::getInstance()->setSkill(m_skill->key(), QPointF(c.x() + origin.x(), c.y() + origin.y()), range(),
                                           m_frame->features(), index() - 63);
}

bool KmSkillMgr::handleAt(const QPoint &position, KmBaseItem *&handle, QString &tip)
{
    if (!itemContains(position, m_cursor))
        return false;
    handle = m_cursor;
    tip = m_cursor->tip();
    return true;
}

bool KmSkillMgr::contains(const QPoint &position) const
{
    if (!m_dock || !m_skill)
        return false;
    return unitedRect({m_dock->rect(), m_skill->rect(), deleteButtonRect(), settingButtonRect()}).contains(position);
}

KmBaseItem *KmSkillMgr::itemByKey(int key) const
{
    return itemHasKey(key, m_skill) ? m_skill : nullptr;
}

KmBaseItem *KmSkillMgr::itemAt(const QPoint &position) const
{
    // The first hit wins, so the cursor is tested before the dock it slides on.
    for (KmBaseItem *item : {m_skill, m_cursor, m_dock}) {
        if (itemContains(position, item))
            return item;
    }
    return nullptr;
}

KmBaseItem *KmSkillMgr::itemByIndex(int) const
{
    return m_skill;
}

QString KmSkillMgr::skillToolTip() const
{
    if (!m_skill)
        return QString();
    if (m_skill->key() == 0)
        return tr("Tips_MobaMapping") + QLatin1Char('\n') + tr("Tips_SetSkillKeyRightMouseActivate");
    return tr("Tips_MobaMapping") + QLatin1Char('\n') + tr("Tips_ClickSomeKeyToCastSkill").arg(keyDisplayName(m_skill->key()));
}

QString KmSkillMgr::toolTipAt(const QPoint &position) const
{
    if (deleteButtonRect().contains(position))
        return tr("Tips_DeleteMap");
    if (settingButtonRect().contains(position))
        return tr("Tips_FeaturesSetting");
    if (itemContains(position, m_skill))
        return skillToolTip();
    for (KmBaseItem *item : {m_cursor, m_dock}) {
        if (itemContains(position, item))
            return item->tip();
    }
    return QString();
}

QPoint KmSkillMgr::tipPosition() const
{
    return tipBelow(m_skill);
}

QRect KmSkillMgr::deleteButtonRect() const
{
    if (!m_skill)
        return QRect();
    const QRect r = m_skill->rect();
    return QRect(QPoint(r.right() + 1, r.top() + 2), deleteButtonSize());
}

// Right of the button and 2 pixels above its bottom edge: with a bottom of 59 and a height of 20
// it covers y 38 to 57.
QRect KmSkillMgr::settingButtonRect() const
{
    if (!m_skill)
        return QRect();
    const QRect r = m_skill->rect();
    const QSize size = settingButtonSize();
    return QRect(QPoint(r.right() + 2, r.bottom() - 2 - size.height() + 1), size);
}

QList<int> KmSkillMgr::keys() const
{
    return m_skill ? QList<int>{m_skill->key()} : QList<int>{};
}

QPixmap KmSkillMgr::paintSettingButton() const
{
    // The button stays lit while the popup is open, even when the mouse has left it.
    const bool lit = settingHovered() || (m_frame && m_frame->isVisible());
    return QPixmap(adjusteResourcePath(lit ? QStringLiteral(":/keymapping/setting_hover.png")
                                           : QStringLiteral(":/keymapping/setting.png")));
}

QSize KmSkillMgr::settingButtonSize() const
{
    static const QSize size = QPixmap(adjusteResourcePath(QStringLiteral(":/keymapping/setting.png"))).size();
    return size;
}
