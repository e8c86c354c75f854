/*
 * Edits an aim point with a key and two vertical sliders for the view's sensitivities. The
 * cursors' values hold the sensitivities: dragHandle turns a pointer height into a value through
 * KmSlider::valueAt, and placeCursor turns the value back into a position through
 * KmSlider::cursorTop. moveTo lays out everything from the aim's centre, docks before cursors,
 * because a cursor is placed from its dock's rectangle. saveTo and applyToRuntime read the same
 * aim centre and cursor values.
 */
#include "keymap_editor/items/KmShotAimMgr.h"

#include "common/KeyCodes.h"
#include "common/StyleHelpers.h"
#include "input/ShotTouchMgr.h"
#include "keymap/KeyMappingConfig.h"
#include "util/DisplayScale.h"

#include <QPainter>

#include <cmath>

namespace {
// Slot 0 is the horizontal dock's offset and slot 1 the vertical one's, shared by all aim items. A
// null point means not computed yet.
QPoint &cachedOffset(int index)
{
    static QPoint offsets[2];
    return offsets[index];
}

// The caller owns the new part. Docks pass an invalid QVariant, as only the cursors carry a value.
KmBaseItem *sliderPart(const char *icon, const QString &tip, const QVariant &value)
{
    auto *item = new KmBaseItem;
    item->setIcon(QLatin1String(icon));
    item->setTip(tip);
    item->setValue(value);
    return item;
}
} // namespace

// The highest value sits at the dock's top. With a dock at 100 that is 120 high, a cursor of 20
// and a range of 0 to 2, the travel is 100 px: 2 gives 100, 0.5 gives 175 and 0 gives 200. roundUp
// takes the next whole pixel instead of truncating.
int KmSlider::cursorTop(const QRect &dock, int cursorHeight, double value, double max, double span, bool roundUp)
{
    const double travel = (dock.height() - cursorHeight) * (max - value) / span;
    // Stored values come from files: keep the cursor within int.
    const double bounded = qBound(-1e8, travel, 1e8);
    return roundUp ? dock.top() + int(std::ceil(bounded)) : int(dock.top() + bounded);
}

double KmSlider::valueAt(int pointerY, const QRect &dock, int cursorHeight, double min, double max)
{
    // The pointer is taken as the cursor's middle, hence the half height. With a dock at 100 that
    // is 120 high and a cursor of 20, a is 110 and d is 100: a pointer at 185 gives 2 - 0.75 × 2 =
    // 0.5, the value cursorTop places at 175.
    const int a = int(dock.top() + cursorHeight * 0.5);
    const int d = dock.height() - cursorHeight;
    if (pointerY < a)
        return max;
    // Testing d here also keeps the division below from dividing by zero when the dock is no
    // taller than the cursor.
    if (pointerY > a + d || d <= 0)
        return min;
    return max - double(pointerY - a) / d * (max - min);
}

KmShotAimMgr::KmShotAimMgr(int itemId, const QPoint &position, int key, float hSensitivity, float vSensitivity,
                           const QString &description, QObject *parent)
    : KmBaseMgr(parent, itemId)
{
    m_aim = new KmBaseItem;
    m_aim->setIcon(QStringLiteral(":/keymapping/shootViewdir.png"));
    m_aim->setKey(key);
    m_aim->setAcceptsKey(true);
    m_aim->setAcceptsMouse(true);
    m_aim->setAcceptsWheel(true);
    m_aim->setMovesItem(true);
    m_aim->setTip(tr("Tips_ShootMapping") + QLatin1Char('\n') + tr("Tips_DragToSightPosition"));
    m_aim->setDescription(description);
    m_hCursor = sliderPart(":/keymapping/touchSlideCursor.png", tr("Tips_AdjustMouseHSensitivity"), hSensitivity);
    m_hDock = sliderPart(":/keymapping/touchSlideDock.png", tr("Tips_AdjustMouseHSensitivity"), QVariant());
    m_vCursor = sliderPart(":/keymapping/touchSlideCursor.png", tr("Tips_AdjustMouseVSensitivity"), vSensitivity);
    m_vDock = sliderPart(":/keymapping/touchSlideDock.png", tr("Tips_AdjustMouseVSensitivity"), QVariant());
    // Must come last: moveTo returns early unless all five parts exist, and it reads the cursors'
    // values to place them.
    moveTo(position);
}

KmShotAimMgr::~KmShotAimMgr()
{
    // shake() hands these parts to shakeItems, so it gets an empty list before they are deleted.
    shakeItems({});
    for (KmBaseItem *item : {m_aim, m_hCursor, m_hDock, m_vCursor, m_vDock})
        delete item;
}

float KmShotAimMgr::sensitivity(int index) const
{
    const KmBaseItem *c = cursor(index);
    return c ? c->value().toFloat() : 0.0f;
}

int KmShotAimMgr::sensitivityPercent(float value)
{
    // 1.0 shows as 50 and 1.5 as 75. The bound keeps the result within int before the conversion.
    return int(qBound(-1e9, double(value) * 100 * 0.5, 1e9));
}

QPoint KmShotAimMgr::hDockOffset() const
{
    if (!m_aim || !m_hDock)
        return QPoint();
    QPoint &o = cachedOffset(0);
    if (o.isNull()) {
        const QSize a = m_aim->icon().size();
        const QSize d = m_hDock->icon().size();
        // Left of the aim, bottoms level. With a 61 × 61 aim and a 21 × 121 dock, x is -13 - 30 =
        // -43 and y is 0 - 30 = -30, leaving 2 free columns between them.
        o = QPoint((-d.width() - 5) / 2 - (a.width() - 1) / 2, (2 * a.height() - d.height() - 1) / 2 - (a.height() - 1) / 2);
    }
    return o;
}

QPoint KmShotAimMgr::vDockOffset() const
{
    if (!m_aim || !m_vDock)
        return QPoint();
    QPoint &o = cachedOffset(1);
    if (o.isNull()) {
        const QSize a = m_aim->icon().size();
        const QSize d = m_vDock->icon().size();
        // Right of the aim, bottoms level. With the same sizes x is 82 - 30 = 52, leaving 11 free
        // columns, a wider gap than on the left.
        o = QPoint((d.width() + 2 * a.width() + 21) / 2 - (a.width() - 1) / 2,
                   (2 * a.height() - d.height() - 1) / 2 - (a.height() - 1) / 2);
    }
    return o;
}

void KmShotAimMgr::moveTo(const QPoint &p)
{
    if (!m_aim || !m_hCursor || !m_hDock || !m_vCursor || !m_vDock)
        return;
    m_aim->setRect(centeredRect(p, m_aim->icon().size()));
    m_hDock->setRect(centeredRect(p + hDockOffset(), m_hDock->icon().size()));
    m_vDock->setRect(centeredRect(p + vDockOffset(), m_vDock->icon().size()));
    placeCursor(0);
    placeCursor(1);
}

void KmShotAimMgr::placeCursor(int index)
{
    KmBaseItem *c = cursor(index);
    KmBaseItem *d = dock(index);
    if (!c || !d)
        return;
    const QSize size = c->icon().size();
    const QRect dockRect(d->rect().topLeft(), d->icon().size());
    const int top = KmSlider::cursorTop(dockRect, size.height(), c->value().toDouble(), 2.0, 2.0, false);
    // The cursor's middle stands 5 px left of the dock's.
    const int left = rectCenter(d->rect()).x() - (size.width() - 1) / 2 - 5;
    c->setRect(QRect(left, top, size.width(), size.height()));
}

void KmShotAimMgr::moveBy(const QPoint &offset)
{
    for (KmBaseItem *item : {m_aim, m_hCursor, m_hDock, m_vCursor, m_vDock}) {
        if (item)
            item->moveBy(offset);
    }
}

void KmShotAimMgr::dragHandle(const QPoint &position, KmBaseItem *handle)
{
    // Only the two cursors can be dragged; the aim and the docks are ignored.
    if (!handle || (handle != m_hCursor && handle != m_vCursor))
        return;
    const KmBaseItem *d = handle == m_hCursor ? m_hDock : m_vDock;
    if (!d)
        return;
    // Only the pointer's height matters, so moving sideways during a drag changes nothing. The
    // cursor itself moves when it is placed again from the new value.
    handle->setValue(float(KmSlider::valueAt(position.y(), d->rect(), handle->rect().height(), 0.0, 2.0)));
    placeCursor(0);
    placeCursor(1);
}

QRect KmShotAimMgr::sliderLabelRect(int index) const
{
    const KmBaseItem *d = dock(index);
    if (!d)
        return QRect();
    const int cx = rectCenter(d->rect()).x();
    // The label is 80 px wide and 30 high, with 4 free rows between it and the dock.
    return QRect(QPoint(cx - 39, d->rect().top() - 34), QPoint(cx + 40, d->rect().top() - 5));
}

void KmShotAimMgr::paintEdit(QPainter *painter)
{
    if (!m_aim || !m_hCursor || !m_hDock || !m_vCursor || !m_vDock)
        return;
    painter->drawPixmap(m_aim->rect(), m_aim->icon());
    paintKeyText(painter, m_aim);
    // Each dock is painted before its cursor, so the cursor stays visible on top.
    for (KmBaseItem *item : {m_hDock, m_hCursor, m_vDock, m_vCursor})
        painter->drawPixmap(item->rect(), item->icon());
    paintDeleteButton(painter, deleteButtonRect());
    const char *axes[] = {"X", "Y"};
    for (int i = 0; i < 2; ++i) {
        const int n = sensitivityPercent(sensitivity(i));
        // A negative percentage gets no label.
        if (n < 0)
            continue;
        const QRect r = sliderLabelRect(i);
        // A slider's value gives way to the keys of items placed close by.
        drawOutlinedText(painter, r.left(), r.top(), r.right(), r.bottom(),
                         QStringLiteral("%1: %2%").arg(QLatin1String(axes[i])).arg(n), painter->font(),
                         outlineColor(), textColor(), true);
    }
}

void KmShotAimMgr::paintHint(QPainter *painter, int transparency)
{
    if (!m_aim)
        return;
    const QPixmap mark = pixmapWithTransparency(
        QPixmap(adjusteResourcePath(QStringLiteral(":/keymapping/shootViewdir-display.png"))), transparency);
    const QPoint c = rectCenter(m_aim->rect());
    // The hint marks the aim's centre only; the sliders are not shown.
    painter->drawPixmap(c.x() - mark.width() / 2, c.y() - mark.height() / 2, mark);
}

void KmShotAimMgr::updateHover(const QPoint &position)
{
    setHoverState(deleteButtonRect().contains(position) ? 2 : 1);
}

void KmShotAimMgr::shake()
{
    if (m_aim && m_hCursor && m_hDock && m_vCursor && m_vDock)
        shakeItems({m_aim, m_hCursor, m_hDock, m_vCursor, m_vDock});
}

void KmShotAimMgr::rescale(const QSize &oldSize, const QSize &newSize)
{
    // The offset is worked out for the aim's centre and applied to all parts, so their sizes and
    // spacing stay the same.
    if (m_aim)
        moveBy(rescaleOffset(rectCenter(m_aim->rect()), oldSize, newSize));
}

void KmShotAimMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    if (!m_aim || !m_hCursor || !m_vCursor)
        return;
    const QPoint c = rectCenter(m_aim->rect());
    record->setShotViewX(nearest(c.x() * fx));
    record->setShotViewY(nearest(c.y() * fy));
    // The sensitivities are stored as slider values from 0 to 2, not as the percentages on the
    // labels.
    record->setShootViewSen(sensitivity(0));
    record->setShootViewVSen(sensitivity(1));
    record->setShootMode(m_aim->key());
    record->setShotAimDesc(m_aim->description());
}

void KmShotAimMgr::applyToRuntime(const QPoint &origin)
{
    // A key of 0 means none is set, so nothing is registered.
    if (!m_aim || !m_hCursor || !m_vCursor || m_aim->key() == 0)
        return;
    const QPoint c = rectCenter(m_aim->rect());
    ShotTouchMgr::getInstance()->setAimKey(m_aim->key(), QPointF(c.x() + origin.x(), c.y() + origin.y()),
                                           sensitivity(0), sensitivity(1));
}

bool KmShotAimMgr::handleAt(const QPoint &position, KmBaseItem *&handle, QString &tip)
{
    // Only the cursors are handles; when neither is hit, handle and tip are left untouched.
    for (KmBaseItem *c : {m_hCursor, m_vCursor}) {
        if (itemContains(position, c)) {
            handle = c;
            tip = c->tip();
            return true;
        }
    }
    return false;
}

bool KmShotAimMgr::contains(const QPoint &position) const
{
    if (!m_hDock || !m_vDock || !m_aim)
        return false;
    // One bounding rectangle, so the gaps between aim and docks count as inside.
    return unitedRect({m_hDock->rect(), m_aim->rect(), m_vDock->rect()}).contains(position);
}

KmBaseItem *KmShotAimMgr::itemByKey(int key) const
{
    return itemHasKey(key, m_aim) ? m_aim : nullptr;
}

KmBaseItem *KmShotAimMgr::itemAt(const QPoint &position) const
{
    // Each cursor is tested before the dock it lies on, otherwise the dock would be returned for a
    // hit on the cursor.
    for (KmBaseItem *item : {m_aim, m_hCursor, m_hDock, m_vCursor, m_vDock}) {
        if (itemContains(position, item))
            return item;
    }
    return nullptr;
}

KmBaseItem *KmShotAimMgr::itemByIndex(int) const
{
    return m_aim;
}

QString KmShotAimMgr::aimToolTip() const
{
    if (!m_aim || m_aim->key() == 0)
        return QString();
    const QString name = keyDisplayName(m_aim->key());
    // Codes above 0 get the wording for pressing a key; negative codes get the other one.
    const QString press = m_aim->key() > 0 ? tr("Tips_PressSomeKeySwitchShootMode") : tr("Tips_SomeKeySwitchShootMode");
    return tr("Tips_ShootMapping") + QLatin1Char('\n') + tr("Tips_DragToSightPositionComma") + press.arg(name);
}

QString KmShotAimMgr::toolTipAt(const QPoint &position) const
{
    if (deleteButtonRect().contains(position))
        return tr("Tips_DeleteMap");
    if (itemContains(position, m_aim))
        return aimToolTip();
    for (KmBaseItem *item : {m_hCursor, m_hDock, m_vCursor, m_vDock}) {
        if (itemContains(position, item))
            return item->tip();
    }
    return QString();
}

QString KmShotAimMgr::keyText(int) const
{
    return m_aim ? keyDisplayName(m_aim->key()) : QString();
}

QPoint KmShotAimMgr::tipPosition() const
{
    return tipBelow(m_aim);
}

QRect KmShotAimMgr::deleteButtonRect() const
{
    return cornerDeleteButton(m_aim);
}

QList<int> KmShotAimMgr::keys() const
{
    // The key is listed even when it is 0.
    return m_aim ? QList<int>{m_aim->key()} : QList<int>{};
}
