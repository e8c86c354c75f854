/*
 * Edits a 3D view control: a picture with four direction keys on it and a slider at its side for
 * the sensitivity. The view's centre anchors the layout, and the other rectangles are worked out
 * from it in moveTo. The slider's cursor holds an interval where smaller means faster; dragging
 * sets it, placeCursor turns it back into a position, and painting shows it as a percentage. The
 * interval is saved as it stands, and is limited to 5 to 25 only when it is applied to the
 * runtime.
 */
#include "keymap_editor/items/KmView3DMgr.h"

#include "common/StyleHelpers.h"
#include "input/View3dTouchMgr.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap_editor/PopupPlacement.h"
#include "util/DisplayScale.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr int kFastest = 5;
constexpr int kSlowest = 25;

KmBaseItem *part(const char *icon, int key, bool acceptsKey, const QString &tip)
{
    auto *item = new KmBaseItem;
    // The direction keys pass no icon: they are drawn as key text over the view's picture, and
    // moveTo gives them a fixed size.
    if (icon)
        item->setIcon(QLatin1String(icon));
    item->setKey(key);
    item->setAcceptsKey(acceptsKey);
    item->setTip(tip);
    return item;
}
} // namespace

KmView3DMgr::KmView3DMgr(int itemId, const QPoint &position, int upKey, int downKey, int leftKey, int rightKey,
                         int interval, const QString &description, QObject *parent)
    : KmBaseMgr(parent, itemId)
{
    m_view = part(":/keymapping/3D_view.png", 0, false, tr("Tips_3D_View"));
    m_view->setMovesItem(true);
    m_view->setDescription(description);
    m_up = part(nullptr, upKey, true, tr("SetKeyMoveForward"));
    m_down = part(nullptr, downKey, true, tr("SetKeyMoveBack"));
    m_left = part(nullptr, leftKey, true, tr("SetKeyMoveLeft"));
    m_right = part(nullptr, rightKey, true, tr("SetKeyMoveRight"));
    m_cursor = part(":/keymapping/touchSlideCursor.png", 0, false, tr("Tips_AdjustSensitivity"));
    m_cursor->setValue(interval);
    m_dock = part(":/keymapping/touchSlideDock.png", 0, false, tr("Tips_AdjustSensitivity"));
    moveTo(position);
}

KmView3DMgr::~KmView3DMgr()
{
    // Stops the shake before the items it may hold are deleted.
    shakeItems({});
    for (KmBaseItem *item : {m_view, m_up, m_down, m_left, m_right, m_cursor, m_dock})
        delete item;
}

// 0 is up, 1 down, 2 left and 3 right; other values give null. applyToRuntime numbers the keys in
// the same order.
KmBaseItem *KmView3DMgr::directionItem(int direction) const
{
    const KmBaseItem *items[] = {m_up, m_down, m_left, m_right};
    return direction >= 0 && direction < 4 ? const_cast<KmBaseItem *>(items[direction]) : nullptr;
}

int KmView3DMgr::interval() const
{
    return m_cursor ? m_cursor->value().toInt() : 0;
}

// Interval 5 is 100 percent, 10 is 75 and 25 is 0. Beyond 25 the result is negative, which
// paintEdit takes as a sign to draw no label.
int KmView3DMgr::sensitivityPercent(int interval)
{
    return 100 - int(std::ceil((double(interval) - kFastest) * 100 / 20));
}

int KmView3DMgr::runtimeInterval(int interval)
{
    return qBound(kFastest, interval, kSlowest);
}

bool KmView3DMgr::complete() const
{
    return m_view && m_up && m_down && m_left && m_right && m_cursor && m_dock;
}

// Worked out once from the icon sizes and shared by all view items. A 120 by 120 view and a 20 by
// 100 dock give (140 - 59, 54 - 59) = (81, -5), so the dock stands on the right.
QPoint KmView3DMgr::dockOffset() const
{
    static QPoint offset;
    if (offset.isNull() && m_view && m_dock) {
        const QSize a = m_view->icon().size();
        const QSize d = m_dock->icon().size();
        offset = QPoint((d.width() + 2 * a.width() + 21) / 2 - (a.width() - 1) / 2,
                        (2 * a.height() - d.height() - 31) / 2 - (a.height() - 1) / 2);
    }
    return offset;
}

void KmView3DMgr::moveTo(const QPoint &p)
{
    if (!complete())
        return;
    m_view->setRect(centeredRect(p, m_view->icon().size()));
    // Four 40 by 40 squares around the centre. For p (200, 200) the up key covers x 181 to 220 and
    // y 145 to 184, and the down key starts at y 217.
    m_up->setRect(QRect(p.x() - 19, p.y() - 55, 40, 40));
    m_down->setRect(QRect(p.x() - 19, p.y() + 17, 40, 40));
    m_left->setRect(QRect(p.x() - 55, p.y() - 19, 40, 40));
    m_right->setRect(QRect(p.x() + 17, p.y() - 19, 40, 40));
    m_dock->setRect(centeredRect(p + dockOffset(), m_dock->icon().size()));
    // Has to follow the dock, whose new rectangle it reads.
    placeCursor();
}

// The 20 steps from 5 to 25 are spread over the height the cursor can travel. With a dock top of
// 100 and a travel of 100, interval 15 puts the cursor's top at 150.
void KmView3DMgr::placeCursor()
{
    if (!m_cursor || !m_dock)
        return;
    const QSize size = m_cursor->icon().size();
    const int travel = m_dock->icon().height() - size.height();
    // Stored values come from files: keep the cursor within int.
    const long long v = qBound(-1000000, interval(), 1000000);
    const int top = m_dock->rect().top() + int((v - kFastest) * travel / 20);
    const int left = rectCenter(m_dock->rect()).x() - (size.width() - 1) / 2 - 5;
    m_cursor->setRect(QRect(left, top, size.width(), size.height()));
}

void KmView3DMgr::moveBy(const QPoint &offset)
{
    for (KmBaseItem *item : {m_view, m_up, m_down, m_left, m_right, m_cursor, m_dock}) {
        if (item)
            item->moveBy(offset);
    }
}

void KmView3DMgr::dragHandle(const QPoint &position, KmBaseItem *handle)
{
    if (!handle || handle != m_cursor || !m_dock)
        return;
    const int hc = handle->rect().height();
    // Here a is the mouse height at which the cursor touches the dock's top, and d is its travel.
    // For a dock top of 100, a height of 120 and a cursor 20 high, a is 110 and d is 100, so y 160
    // gives 10 + 5 = 15. The test for d <= 0 comes before the division and keeps zero out of it.
    const int a = int(m_dock->rect().top() + hc * 0.5);
    const int d = m_dock->rect().height() - hc;
    int v;
    if (position.y() < a)
        v = kFastest;
    else if (position.y() > a + d || d <= 0)
        v = kSlowest;
    else
        v = int(std::ceil(double(position.y() - a) / d * 20)) + kFastest;
    m_cursor->setValue(v);
    placeCursor();
}

QString KmView3DMgr::viewPicture() const
{
    static const char *const pictures[] = {":/keymapping/3D_view.png", ":/keymapping/3D_view_up.png",
                                           ":/keymapping/3D_view_down.png", ":/keymapping/3D_view_left.png",
                                           ":/keymapping/3D_view_right.png"};
    // 0 is the plain view and 1 to 4 are the directions, one more than in directionItem. Any other
    // value gives an empty text, and paintEdit then draws no view picture.
    if (m_selectedDirection < 0 || m_selectedDirection > 4)
        return QString();
    return QLatin1String(pictures[m_selectedDirection]);
}

// Starts from the label because that lies above the dock, outside the items' rectangles. The
// cursor is included since an interval outside 5 to 25 places it beyond the dock.
QRect KmView3DMgr::paintedExtent() const
{
    QRect extent = sliderLabelRect();
    for (KmBaseItem *part : {m_view, m_up, m_down, m_left, m_right, m_cursor, m_dock}) {
        if (part)
            extent |= part->rect();
    }
    return extent;
}

QRect KmView3DMgr::sliderLabelRect() const
{
    if (!m_dock)
        return QRect();
    const int cx = rectCenter(m_dock->rect()).x();
    // A box 40 wide and 20 high above the dock; QRect counts both corners as inside.
    return QRect(QPoint(cx - 18, m_dock->rect().top() - 29), QPoint(cx + 21, m_dock->rect().top() - 10));
}

void KmView3DMgr::paintEdit(QPainter *painter)
{
    if (m_view) {
        const QString picture = viewPicture();
        if (!picture.isEmpty())
            painter->drawPixmap(m_view->rect(), QPixmap(adjusteResourcePath(picture)));
    }
    for (KmBaseItem *key : {m_up, m_down, m_left, m_right})
        paintKeyText(painter, key);
    if (m_dock)
        painter->drawPixmap(m_dock->rect(), m_dock->icon());
    if (m_cursor) {
        painter->drawPixmap(m_cursor->rect(), m_cursor->icon());
        const int r = sensitivityPercent(interval());
        QRect label = sliderLabelRect();
        // A view loaded at the picture's edge still shows its whole value.
        if (painter->device())
            label = PopupPlacement::keptInside(label, QRect(0, 0, painter->device()->width(), painter->device()->height()));
        if (r >= 0 && label.isValid())
            drawOutlinedText(painter, label.left(), label.top(), label.right(), label.bottom(),
                             QStringLiteral("%1%").arg(r), painter->font(), outlineColor(), textColor(), true);
    }
    paintDeleteButton(painter, deleteButtonRect());
}

void KmView3DMgr::paintHint(QPainter *painter, int transparency)
{
    for (KmBaseItem *key : {m_up, m_down, m_left, m_right})
        paintKeyHint(painter, key, transparency, 0, 0, 0);
}

void KmView3DMgr::clearSelection()
{
    m_selectedDirection = 0;
}

// The place in the array is the picture number viewPicture uses, so selecting the view itself
// gives 0. An item that is not listed leaves the selection unchanged.
void KmView3DMgr::select(KmBaseItem *subItem)
{
    const KmBaseItem *order[] = {m_view, m_up, m_down, m_left, m_right};
    for (int i = 0; subItem && i < 5; ++i) {
        if (subItem == order[i])
            m_selectedDirection = i;
    }
}

void KmView3DMgr::updateHover(const QPoint &position)
{
    setHoverState(deleteButtonRect().contains(position) ? 2 : 1);
}

void KmView3DMgr::shake()
{
    if (m_view && m_cursor && m_dock)
        shakeItems({m_view, m_cursor, m_dock});
}

void KmView3DMgr::rescale(const QSize &oldSize, const QSize &newSize)
{
    if (m_view)
        moveBy(rescaleOffset(rectCenter(m_view->rect()), oldSize, newSize));
}

void KmView3DMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    if (!m_view || !m_cursor || !m_up || !m_down || !m_left || !m_right)
        return;
    const QPoint c = rectCenter(m_view->rect());
    record->setView3dX(nearest(c.x() * fx));
    record->setView3dY(nearest(c.y() * fy));
    // The interval is written without a limit, so a loaded value outside 5 to 25 survives a save.
    record->setView3dTimeout(interval());
    record->setView3dUpKey(m_up->key());
    record->setView3dDownKey(m_down->key());
    record->setView3dLeftKey(m_left->key());
    record->setView3dRightKey(m_right->key());
    record->setView3dDesc(m_view->description());
}

void KmView3DMgr::applyToRuntime(const QPoint &origin)
{
    if (!m_view || !m_cursor || !m_up || !m_down || !m_left || !m_right)
        return;
    View3dTouchMgr *view = View3dTouchMgr::getInstance();
    const QPoint c = rectCenter(m_view->rect());
    // Only the centre and the limited interval are passed; a stored 40 reaches the runtime as 25.
    view->setView(QPointF(c.x() + origin.x(), c.y() + origin.y()), runtimeInterval(interval()));
    const KmBaseItem *keys[] = {m_up, m_down, m_left, m_right};
    for (int i = 0; i < 4; ++i)
        view->setDirectionKey(i, keys[i]->key());
}

bool KmView3DMgr::handleAt(const QPoint &position, KmBaseItem *&handle, QString &tip)
{
    if (!itemContains(position, m_cursor))
        return false;
    handle = m_cursor;
    tip = m_cursor->tip();
    return true;
}

bool KmView3DMgr::contains(const QPoint &position) const
{
    if (!m_view || !m_cursor || !m_dock)
        return false;
    return unitedRect({m_view->rect(), m_cursor->rect(), m_dock->rect()}).contains(position);
}

KmBaseItem *KmView3DMgr::itemByKey(int key) const
{
    for (KmBaseItem *item : {m_up, m_down, m_left, m_right}) {
        if (itemHasKey(key, item))
            return item;
    }
    return nullptr;
}

KmBaseItem *KmView3DMgr::itemAt(const QPoint &position) const
{
    // The first hit wins: the direction keys lie on the view and the cursor on the dock, so each
    // is tested before what is under it.
    for (KmBaseItem *item : {m_up, m_down, m_left, m_right, m_view, m_cursor, m_dock}) {
        if (itemContains(position, item))
            return item;
    }
    return nullptr;
}

KmBaseItem *KmView3DMgr::itemByIndex(int index) const
{
    // The side panel counts W, A, S, D.
    const int direction[] = {0, 2, 1, 3};
    // Index 1, the A key, maps to direction 2 and returns m_left.
    return index >= 0 && index < 4 ? directionItem(direction[index]) : nullptr;
}

QString KmView3DMgr::toolTipAt(const QPoint &position) const
{
    // Tested first because the button lies within the view's rectangle, which would otherwise
    // answer with its own tip.
    if (deleteButtonRect().contains(position))
        return tr("Tips_DeleteMap");
    for (KmBaseItem *item : {m_up, m_down, m_left, m_right, m_view, m_cursor, m_dock}) {
        if (itemContains(position, item))
            return item->tip();
    }
    return QString();
}

QPoint KmView3DMgr::tipPosition() const
{
    return tipBelow(m_view);
}

// Inside the view's right edge and 2 pixels below its top.
QRect KmView3DMgr::deleteButtonRect() const
{
    if (!m_view)
        return QRect();
    const QRect r = m_view->rect();
    const QSize size = deleteButtonSize();
    return QRect(QPoint(r.right() - size.width() + 1, r.top() + 2), size);
}

QList<int> KmView3DMgr::keys() const
{
    return keysOf({m_up, m_down, m_left, m_right});
}
