/*
 * Lays out a direction pad with a stop key, a lock key and a slider made of a dock and a handle,
 * and keeps the slider's distance in the handle's value. moveTo places the parts at fixed offsets
 * from the pad's centre; placeHandle turns the distance into a height on the dock, and dragHandle
 * does the reverse. saveTo stores the centre, keys, distance and descriptions, and applyToRuntime
 * hands the rocker, keys and distance to MoveTouchMgr.
 */
#include "keymap_editor/items/KmLOLNaviMgr.h"

#include "common/StyleHelpers.h"
#include "input/MoveTouchMgr.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap_editor/PopupPlacement.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr int kRockerRadius = 130;

struct Offsets
{
    QPoint stop;
    QPoint lock;
    QPoint dock;
    bool ready = false;
};

// Shared by every pad: computed from the picture sizes of the first one laid out.
Offsets &offsets()
{
    static Offsets o;
    return o;
}

KmBaseItem *part(const char *icon, int key, bool acceptsKey, const QString &tip, const QString &description)
{
    auto *item = new KmBaseItem;
    item->setIcon(QLatin1String(icon));
    item->setKey(key);
    item->setAcceptsKey(acceptsKey);
    item->setTip(tip);
    item->setDescription(description);
    return item;
}

// Track geometry of the handle: the upper part covers 9 down to 3, the lower 3 down to 0.
struct Track
{
    int top;
    int s1;
    int s2;
};
} // namespace

KmLOLNaviMgr::KmLOLNaviMgr(int itemId, const QPoint &position, int stopKey, int lockKey, float autoMoveDistance,
                           const QString &lolDescription, const QString &stopDescription,
                           const QString &lockDescription, QObject *parent)
    : KmBaseMgr(parent, itemId)
{
    m_main = part(":/keymapping/navi_mouse_mode.png", -2, false, tr("Tips_RightMouseMovePlsDragToDirectionRocker"),
                  lolDescription);
    m_main->setMovesItem(true);
    m_stop = part(":/keymapping/stopMove.png", stopKey, true, tr("SetStopMoveKey"), stopDescription);
    m_lock = part(":/keymapping/lockMove.png", lockKey, true, tr("SetLockMoveKey"), lockDescription);
    m_handle = part(":/keymapping/touchSlideCursor.png", 0, false, tr("Tips_AdjustAutoMoveDistance"), QString());
    // The value must be set before moveTo, which reads it through placeHandle to position the
    // handle.
    m_handle->setValue(autoMoveDistance);
    m_dock = part(":/keymapping/naviDock.png", 0, false, tr("Tips_AdjustAutoMoveDistance"), QString());
    moveTo(position);
}

KmLOLNaviMgr::~KmLOLNaviMgr()
{
    // Precedes the deletes, since shake gives shakeItems these same pointers.
    shakeItems({});
    for (KmBaseItem *item : {m_main, m_stop, m_lock, m_handle, m_dock})
        delete item;
}

float KmLOLNaviMgr::distance() const
{
    return m_handle ? m_handle->value().toFloat() : 0.0f;
}

int KmLOLNaviMgr::distancePercent(float v)
{
    // Two straight pieces that meet at 100 for 3: 1.5 gives 50 and 6 gives 3 * 200 / 6 + 100 =
    // 200. The int cast drops fractions, so 2 shows as 66.
    const double n = v <= 3 ? v * 100.0 / 3.0 : (v - 3) * 200.0 / 6.0 + 100.0;
    // Stored values come from files: keep the label's number within int.
    return int(qBound(-1e9, n, 1e9));
}

void KmLOLNaviMgr::moveTo(const QPoint &p)
{
    if (!m_main || !m_stop || !m_lock || !m_handle || !m_dock)
        return;
    Offsets &o = offsets();
    if (!o.ready) {
        const int W = m_main->icon().width();
        const int H = m_main->icon().height();
        const QSize s = m_stop->icon().size();
        const QSize l = m_lock->icon().size();
        const QSize d = m_dock->icon().size();
        // Offsets run from the pad's centre to the part's centre. With a pad 100 wide and a stop
        // key 40 wide, x is (200 + 40 + 13) / 2 - 49 = 77, which leaves a small gap to the right
        // of the pad; y lines up the two top edges.
        o.stop = QPoint((2 * W + s.width() + 13) / 2 - (W - 1) / 2, (s.height() - 1) / 2 - (H - 1) / 2);
        o.lock = QPoint((2 * W + l.width() + 13) / 2 - (W - 1) / 2, (2 * H - l.height() - 9) / 2 - (H - 1) / 2);
        // The dock goes to the left of the pad, hence the negative sum, with its lower edge a few
        // pixels above the pad's.
        o.dock = QPoint((-d.width() - 23) / 2 - (W - 1) / 2, (2 * H - d.height() - 13) / 2 - (H - 1) / 2);
        o.ready = true;
    }
    m_main->setRect(centeredRect(p, m_main->icon().size()));
    m_stop->setRect(centeredRect(p + o.stop, m_stop->icon().size()));
    m_lock->setRect(centeredRect(p + o.lock, m_lock->icon().size()));
    m_dock->setRect(centeredRect(p + o.dock, m_dock->icon().size()));
    // Needs the dock's new rectangle, so it follows the dock's setRect.
    placeHandle();
}

void KmLOLNaviMgr::placeHandle()
{
    if (!m_handle || !m_dock)
        return;
    const int hh = m_handle->icon().height();
    const int dh = m_dock->icon().height();
    const int top = m_dock->rect().top();
    // s1 and s2 are the travel of the handle's top edge for 9 to 3 and for 3 to 0. A dock 100 high
    // with a handle 20 high gives 4 and 76, together the 80 pixels by which the dock is taller.
    const int s1 = int(14 - hh * 0.5);
    const int s2 = int(dh - 14 - hh * 0.5);
    const float v = distance();
    int y;
    // With those sizes a distance of 6 lands 2 pixels below the dock's top, and 1.5 lands 42 below
    // it.
    if (v > 3 && v <= 9)
        y = int(top + (9 - v) / 6 * s1);
    else if (v > 0 && v <= 3)
        y = int(top + s1 + (3 - v) / 3 * s2);
    else
        y = top + s1 + s2 + 1;
    const QSize size = m_handle->icon().size();
    const int cx = rectCenter(m_dock->rect()).x();
    m_handle->setRect(QRect(cx - (size.width() - 1) / 2, y, size.width(), size.height()));
}

void KmLOLNaviMgr::moveBy(const QPoint &offset)
{
    for (KmBaseItem *item : {m_main, m_stop, m_lock, m_handle, m_dock}) {
        if (item)
            item->moveBy(offset);
    }
}

void KmLOLNaviMgr::dragHandle(const QPoint &position, KmBaseItem *handle)
{
    if (!m_handle || !m_dock || handle != m_handle)
        return;
    const int top = m_dock->rect().top();
    const int s1 = int(14 - m_handle->icon().height() * 0.5);
    const int s2 = int(m_dock->icon().height() - 14 - m_handle->icon().height() * 0.5);
    // The handle's top edge is kept 4 pixels above the pointer. For a dock 100 high at top 200 and
    // a handle 20 high, a pointer at 246 gives y 242 and v = 3 - 3 * 38 / 76 = 1.5, which
    // placeHandle puts back at 242.
    const int y = position.y() - 4;
    double v;
    // The order of the tests keeps the divisions valid: a piece of zero length is never entered,
    // because y has already passed its start.
    if (y <= top)
        v = 9;
    else if (y <= top + s1)
        v = 9 - 6.0 * (y - top) / s1;
    else if (y <= top + s1 + s2)
        v = 3 - 3.0 * (y - top - s1) / s2;
    else
        v = 0;
    m_handle->setValue(float(v));
    placeHandle();
}

void KmLOLNaviMgr::paintEdit(QPainter *painter)
{
    if (!m_main || !m_stop || !m_lock || !m_handle || !m_dock)
        return;
    painter->drawPixmap(m_main->rect(), m_main->icon());
    painter->drawPixmap(m_stop->rect(), m_stop->icon());
    paintKeyText(painter, m_stop);
    painter->drawPixmap(m_lock->rect(), m_lock->icon());
    paintKeyText(painter, m_lock);
    painter->drawPixmap(m_dock->rect(), m_dock->icon());
    painter->drawPixmap(m_handle->rect(), m_handle->icon());
    paintDeleteButton(painter, deleteButtonRect());
    const int n = distancePercent(distance());
    // The label is painted last, so a negative distance skips the label and nothing else.
    if (n < 0)
        return;
    const QRect d = m_dock->rect();
    const int cx = rectCenter(d).x();
    // A pad at the picture's edge still shows its whole distance.
    const QRect wanted(QPoint(cx - 19, d.top() - 29), QPoint(cx + 20, d.top() - 10));
    const QRect label = painter->device()
        ? PopupPlacement::keptInside(wanted, QRect(0, 0, painter->device()->width(), painter->device()->height()))
        : wanted;
    drawOutlinedText(painter, label.left(), label.top(), label.right(), label.bottom(), QStringLiteral("%1%").arg(n),
                     painter->font(), outlineColor(), textColor(), true);
}

void KmLOLNaviMgr::paintHint(QPainter *painter, int transparency)
{
    for (KmBaseItem *item : {m_main, m_stop, m_lock})
        paintKeyHint(painter, item, transparency, 0, 0, 0);
}

void KmLOLNaviMgr::updateHover(const QPoint &position)
{
    setHoverState(deleteButtonRect().contains(position) ? 2 : 1);
}

void KmLOLNaviMgr::shake()
{
    shakeItems({m_main, m_stop, m_lock, m_handle, m_dock});
}

void KmLOLNaviMgr::rescale(const QSize &oldSize, const QSize &newSize)
{
    // Only the centre is rescaled; the parts keep their sizes and their offsets from it.
    if (m_main)
        moveBy(rescaleOffset(rectCenter(m_main->rect()), oldSize, newSize));
}

void KmLOLNaviMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    // The dock is not needed: only the pad's centre is stored, and moveTo derives the other places
    // from it.
    if (!m_main || !m_stop || !m_lock || !m_handle)
        return;
    const QPoint c = rectCenter(m_main->rect());
    record->setWasdX(nearest(c.x() * fx));
    record->setWasdY(nearest(c.y() * fy));
    record->setNaviStopKey(m_stop->key());
    record->setNaviLockKey(m_lock->key());
    record->setNaviStopModulus(distance());
    record->setNaviLolDesc(m_main->description());
    record->setNaviStopDesc(m_stop->description());
    record->setNaviLockDesc(m_lock->description());
}

void KmLOLNaviMgr::applyToRuntime(const QPoint &origin)
{
    MoveTouchMgr *move = MoveTouchMgr::getInstance();
    // Each part is passed on by itself, so a missing one does not hold back the others, unlike in
    // saveTo.
    if (m_main) {
        const QPoint c = rectCenter(m_main->rect());
        move->setRocker(QPointF(origin.x() + c.x(), origin.y() + c.y()), kRockerRadius);
    }
    if (m_stop)
        move->setStopMoveKey(m_stop->key());
    if (m_lock)
        move->setLockMoveKey(m_lock->key());
    if (m_handle)
        move->setAutoMoveDistance(distance());
}

bool KmLOLNaviMgr::handleAt(const QPoint &position, KmBaseItem *&handle, QString &tip)
{
    // handle and tip are written only on a hit; after false they hold what the caller put there.
    if (!itemContains(position, m_handle))
        return false;
    handle = m_handle;
    tip = m_handle->tip();
    return true;
}

bool KmLOLNaviMgr::contains(const QPoint &position) const
{
    if (!m_main || !m_dock || !m_stop || !m_lock)
        return false;
    return unitedRect({m_main->rect(), m_dock->rect(), m_stop->rect(), m_lock->rect()}).contains(position);
}

KmBaseItem *KmLOLNaviMgr::itemByKey(int key) const
{
    for (KmBaseItem *item : {m_main, m_stop, m_lock}) {
        if (itemHasKey(key, item))
            return item;
    }
    return nullptr;
}

KmBaseItem *KmLOLNaviMgr::itemAt(const QPoint &position) const
{
    // The handle must precede the dock it lies on, or the dock would take its hits.
    for (KmBaseItem *item : {m_main, m_stop, m_lock, m_handle, m_dock}) {
        if (itemContains(position, item))
            return item;
    }
    return nullptr;
}

KmBaseItem *KmLOLNaviMgr::itemByIndex(int index) const
{
    switch (index) {
    case 0: return m_main;
    case 1: return m_stop;
    case 2: return m_lock;
    default: return nullptr;
    }
}

QString KmLOLNaviMgr::toolTipAt(const QPoint &position) const
{
    if (deleteButtonRect().contains(position))
        return tr("Tips_DeleteMap");
    for (KmBaseItem *item : {m_main, m_stop, m_lock, m_handle, m_dock}) {
        if (itemContains(position, item))
            return item->tip();
    }
    return QString();
}

QPoint KmLOLNaviMgr::tipPosition() const
{
    return tipBelow(m_main);
}

QRect KmLOLNaviMgr::deleteButtonRect() const
{
    return cornerDeleteButton(m_main);
}

QList<int> KmLOLNaviMgr::keys() const
{
    return keysOf({m_main, m_stop, m_lock});
}
