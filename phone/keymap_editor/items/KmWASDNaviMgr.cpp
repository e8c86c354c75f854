/*
 * Builds and edits a keyboard direction pad as one on-screen item made of seven sub-items: a
 * centre picture, four key boxes, a range square and a mode button. The constructor creates them
 * all and then places them around one point; afterwards they move together, while the range can
 * also be dragged on its own. Range and mode are kept as the values of their sub-items, so
 * painting, saving and the hand-over to MoveTouchMgr read them from there. A message from
 * MessageCenter can switch the hints to vehicle positions without touching the edited layout.
 */
#include "keymap_editor/items/KmWASDNaviMgr.h"

#include "bus/MessageCenter.h"
#include "common/KeyCodes.h"
#include "input/MoveTouchMgr.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap_editor/items/KmRangeSquare.h"
#include "util/DisplayScale.h"

#include <QPainter>


namespace {
// Senders and QVariant conversions know the type by this name.
[[maybe_unused]] const int kVehicleTypeId = qRegisterMetaType<VehicleData>("VehicleData");

// The item is made without a parent; the caller owns it, and here the manager's destructor deletes
// it.
KmBaseItem *keyItem(int key, const QString &tip)
{
    auto *item = new KmBaseItem;
    item->setKey(key);
    item->setAcceptsKey(true);
    item->setTip(tip);
    return item;
}

QPixmap picture(const char *path)
{
    return QPixmap(adjusteResourcePath(QLatin1String(path)));
}
} // namespace

KmWASDNaviMgr::KmWASDNaviMgr(int itemId, const QPoint &position, int upKey, int downKey, int leftKey, int rightKey,
                             int range, int mode, const QString &description, QObject *parent)
    : KmBaseMgr(parent, itemId)
{
    // All seven items must exist, with icons and range value set, before moveTo() runs: it returns
    // early if one is missing, and it sizes rectangles from the icons and the range.
    m_center = new KmBaseItem;
    m_center->setIcon(QStringLiteral(":/keymapping/navi.png"));
    m_center->setMovesItem(true);
    m_center->setTip(tr("Tips_SetDirectionRockerDragToChangeRange"));
    m_center->setDescription(description);
    m_up = keyItem(upKey, tr("SetKeyMoveForward"));
    m_down = keyItem(downKey, tr("SetKeyMoveBack"));
    m_left = keyItem(leftKey, tr("SetKeyMoveLeft"));
    m_right = keyItem(rightKey, tr("SetKeyMoveRight"));
    m_range = new KmBaseItem;
    m_range->setIcon(QStringLiteral(":/keymapping/navi_bg.png"));
    m_range->setValue(range);
    m_range->setTip(tr("Tips_AjustMovementRange"));
    m_mode = new KmBaseItem;
    m_mode->setIcon(QStringLiteral(":/keymapping/wasd_mode1.png"));
    m_mode->setValue(mode);
    moveTo(position);
    // Registered by slot name, so renaming updateVehicleMode() means changing this string too.
    MessageCenter::defaultCenter()->registerModuleMessage("UPDATE_VEHICLE_MODE", "updateVehicleMode", this);
}

KmWASDNaviMgr::~KmWASDNaviMgr()
{
    // Unregister first, so that no vehicle message is routed to an object whose items are being
    // deleted.
    MessageCenter::defaultCenter()->unregisterModuleMessage("UPDATE_VEHICLE_MODE", this);
    // The empty list goes in while the item pointers are still valid, ahead of the deletes.
    shakeItems({});
    for (KmBaseItem *item : {m_center, m_up, m_down, m_left, m_right, m_range, m_mode})
        delete item;
}

KmBaseItem *KmWASDNaviMgr::directionItem(int direction) const
{
    switch (direction) {
    case 0: return m_up;
    case 1: return m_down;
    case 2: return m_left;
    case 3: return m_right;
    default: return nullptr;
    }
}

int KmWASDNaviMgr::range() const
{
    return m_range ? m_range->value().toInt() : 0;
}

int KmWASDNaviMgr::mode() const
{
    return m_mode ? m_mode->value().toInt() : 0;
}

// Guard for the methods that use the sub-items without testing each one.
bool KmWASDNaviMgr::complete() const
{
    return m_center && m_up && m_down && m_left && m_right && m_range && m_mode;
}

// Lays the parts out afresh around p. With p at (100, 100) the up key covers y 45 to 84 and the
// down key y 117 to 156, both at x 81 to 120; left and right mirror this on the other axis. The
// mode button sits at the lower right, between the down and right keys.
void KmWASDNaviMgr::moveTo(const QPoint &p)
{
    if (!complete())
        return;
    m_center->setRect(centeredRect(p, m_center->icon().size()));
    KmRangeSquare::place(m_range, p, range());
    m_up->setRect(QRect(p.x() - 19, p.y() - 55, 40, 40));
    m_down->setRect(QRect(p.x() - 19, p.y() + 17, 40, 40));
    m_left->setRect(QRect(p.x() - 55, p.y() - 19, 40, 40));
    m_right->setRect(QRect(p.x() + 17, p.y() - 19, 40, 40));
    m_mode->setRect(centeredRect(QPoint(p.x() + 36, p.y() + 35), m_mode->icon().size()));
}

// Shifts the existing rectangles rather than laying them out again, so the range square keeps its
// current size.
void KmWASDNaviMgr::moveBy(const QPoint &offset)
{
    for (KmBaseItem *item : {m_center, m_range, m_up, m_down, m_left, m_right, m_mode}) {
        if (item)
            item->moveBy(offset);
    }
}

void KmWASDNaviMgr::dragHandle(const QPoint &position, KmBaseItem *handle)
{
    if (m_range && handle == m_range)
        KmRangeSquare::drag(m_range, position);
}

void KmWASDNaviMgr::paintEdit(QPainter *painter)
{
    if (!complete())
        return;
    // Indexed by m_selectedDirection: 0 is the plain pad, 1 to 4 are up, down, left and right lit.
    // The order must match the one in select().
    static const char *const centers[] = {":/keymapping/navi.png", ":/keymapping/navi_up.png",
                                          ":/keymapping/navi_down.png", ":/keymapping/navi_left.png",
                                          ":/keymapping/navi_right.png"};
    if (m_selectedDirection >= 0 && m_selectedDirection <= 4)
        painter->drawPixmap(m_center->rect(), picture(centers[m_selectedDirection]));
    // Drawn after the centre picture, so the range square lies over it; mode button, key texts and
    // delete button follow on top.
    painter->drawPixmap(m_range->rect(), picture(m_hovered ? ":/keymapping/navi_bg_hl.png" : ":/keymapping/navi_bg.png"));
    // Mode values count from 0 while picture names count from 1: value 1 shows wasd_mode2. A value
    // other than 1 or 2 falls back to the first picture.
    const int m = mode();
    painter->drawPixmap(m_mode->rect(), picture(m == 1   ? ":/keymapping/wasd_mode2.png"
                                                : m == 2 ? ":/keymapping/wasd_mode3.png"
                                                         : ":/keymapping/wasd_mode1.png"));
    for (KmBaseItem *key : {m_up, m_down, m_left, m_right})
        paintKeyText(painter, key);
    paintDeleteButton(painter, deleteButtonRect());
}

void KmWASDNaviMgr::paintHint(QPainter *painter, int transparency)
{
    const KmBaseItem *keys[] = {m_up, m_down, m_left, m_right};
    for (int i = 0; i < 4; ++i) {
        if (!keys[i])
            continue;
        // The vehicle points are stored in the same up, down, left, right order as keys[]. value()
        // yields a null point instead of failing if the index is out of range.
        const QPoint at = m_vehicleMode ? m_vehiclePoints.value(i) : rectCenter(keys[i]->rect());
        paintKeyHint(painter, keys[i], transparency, 0, at.x(), at.y());
    }
}

void KmWASDNaviMgr::clearSelection()
{
    m_selectedDirection = 0;
}

void KmWASDNaviMgr::select(KmBaseItem *subItem)
{
    if (!subItem)
        return;
    // A click on the mode button steps the mode 0, 1, 2 and back to 0, as (2 + 1) % 3 is 0. It
    // announces the new tip and leaves the selected direction alone.
    if (subItem == m_mode) {
        m_mode->setValue((mode() + 1) % 3);
        const QVariant tip(modeTip());
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("KEYMAPPING_UPDATETIPS", &tip);
        return;
    }
    // The index found here becomes the selection, 0 for the centre. The range square is not
    // listed, so selecting it changes nothing.
    const KmBaseItem *order[] = {m_center, m_up, m_down, m_left, m_right};
    for (int i = 0; i < 5; ++i) {
        if (subItem == order[i])
            m_selectedDirection = i;
    }
}

void KmWASDNaviMgr::resetHover()
{
    m_hovered = false;
    KmBaseMgr::resetHover();
}

// State 2 stands for the pointer over the delete button, 1 for elsewhere on the item.
void KmWASDNaviMgr::updateHover(const QPoint &position)
{
    m_hovered = true;
    setHoverState(deleteButtonRect().contains(position) ? 2 : 1);
}

void KmWASDNaviMgr::shake()
{
    if (complete())
        shakeItems({m_center, m_range, m_mode});
}

// The whole group is shifted by the offset worked out for the centre, then the range square is
// resized by the change in width alone, so it is not stretched by a new aspect ratio.
void KmWASDNaviMgr::rescale(const QSize &oldSize, const QSize &newSize)
{
    if (!m_center)
        return;
    moveBy(rescaleOffset(rectCenter(m_center->rect()), oldSize, newSize));
    KmRangeSquare::rescale(m_range, oldSize.width(), newSize.width());
}

void KmWASDNaviMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    if (!complete())
        return;
    // fx and fy turn editor coordinates into those of the record; the centre stands for the
    // position of the whole pad.
    const QPoint c = rectCenter(m_center->rect());
    record->setWasdX(nearest(c.x() * fx));
    record->setWasdY(nearest(c.y() * fy));
    record->setNaviUpKey(m_up->key());
    record->setNaviDownKey(m_down->key());
    record->setNaviLeftKey(m_left->key());
    record->setNaviRightKey(m_right->key());
    // The stored range is half the square's width, its radius, scaled horizontally: a 200 wide
    // square with fx 0.5 gives 50. The clamp comes before the cast because converting a double
    // outside the range of int is undefined.
    record->setNaviRange(int(qBound(-1e9, m_range->rect().width() * 0.5 * fx, 1e9)));
    record->setNaviFastMode(mode());
    record->setNaviWasdDesc(m_center->description());
}

void KmWASDNaviMgr::applyToRuntime(const QPoint &origin)
{
    MoveTouchMgr *move = MoveTouchMgr::getInstance();
    const KmBaseItem *keys[] = {m_up, m_down, m_left, m_right};
    // Index i means up, down, left, right for setDirectionKey() as well, so this array must keep
    // its order.
    for (int i = 0; i < 4; ++i) {
        if (keys[i])
            move->setDirectionKey(i, keys[i]->key());
    }
    if (m_range) {
        // Item rectangles are relative to the editor, so origin is added to get the rocker's
        // centre. The radius comes from the stored value, not from the rectangle.
        const QPoint c = rectCenter(m_range->rect());
        move->setRocker(QPointF(origin.x() + c.x(), origin.y() + c.y()), range());
    }
    move->setWasdMode(mode());
}

// Only the border of the range square is a handle. On false, handle and tip are left as the caller
// set them.
bool KmWASDNaviMgr::handleAt(const QPoint &position, KmBaseItem *&handle, QString &tip)
{
    if (!KmRangeSquare::onEdge(m_range, position))
        return false;
    handle = m_range;
    tip = m_range->tip();
    return true;
}

bool KmWASDNaviMgr::contains(const QPoint &position) const
{
    // The range square alone decides whether a point belongs to the item.
    return itemContains(position, m_range);
}

int KmWASDNaviMgr::cursorShapeAt(const QPoint &p) const
{
    return KmRangeSquare::cursorShape(m_range, p);
}

KmBaseItem *KmWASDNaviMgr::itemByKey(int key) const
{
    // If two directions share a key, the first in this order is returned.
    for (KmBaseItem *item : {m_up, m_down, m_left, m_right}) {
        if (itemHasKey(key, item))
            return item;
    }
    return nullptr;
}

KmBaseItem *KmWASDNaviMgr::itemAt(const QPoint &position) const
{
    // Small parts are tested before the large ones: the range square surrounds the centre and
    // would otherwise take the hits meant for the keys.
    for (KmBaseItem *item : {m_mode, m_up, m_down, m_left, m_right, m_center, m_range}) {
        if (itemContains(position, item))
            return item;
    }
    return nullptr;
}

KmBaseItem *KmWASDNaviMgr::itemByIndex(int index) const
{
    // The side panel counts W, A, S, D.
    switch (index) {
    case 0: return m_up;
    case 1: return m_left;
    case 2: return m_down;
    case 3: return m_right;
    default: return nullptr;
    }
}

QString KmWASDNaviMgr::modeTip() const
{
    // Same mapping as the pictures in paintEdit(): value 0 gives the first mode's text.
    const int m = mode();
    return m == 1 ? tr("SwitchNaviMode2") : m == 2 ? tr("SwitchNaviMode3") : tr("SwitchNaviMode1");
}

QString KmWASDNaviMgr::toolTipAt(const QPoint &position) const
{
    if (deleteButtonRect().contains(position))
        return tr("Tips_DeleteMap");
    // The mode button's tip is worked out from its current value, since it changes with each
    // click; the other parts carry a fixed one.
    if (itemContains(position, m_mode))
        return modeTip();
    for (KmBaseItem *item : {m_up, m_down, m_left, m_right, m_center, m_range}) {
        if (itemContains(position, item))
            return item->tip();
    }
    return QString();
}

QString KmWASDNaviMgr::keyText(int part) const
{
    // Parts run from 1 to 4 as up, down, left, right, the numbering of m_selectedDirection, hence
    // the minus 1. Part 0 and other numbers give an empty text.
    const KmBaseItem *item = part >= 1 && part <= 4 ? directionItem(part - 1) : nullptr;
    return item ? keyDisplayName(item->key()) : QString();
}

QPoint KmWASDNaviMgr::tipPosition() const
{
    return tipBelow(m_center);
}

QRect KmWASDNaviMgr::deleteButtonRect() const
{
    return cornerDeleteButton(m_center);
}

QList<int> KmWASDNaviMgr::keys() const
{
    return keysOf({m_up, m_down, m_left, m_right});
}

void KmWASDNaviMgr::updateVehicleMode(QVariant *value)
{
    if (!value || !value->canConvert<VehicleData>())
        return;
    const VehicleData data = value->value<VehicleData>();
    // Work is done only when the flag flips; a message repeating the current state is dropped
    // together with its points.
    if (data.on == m_vehicleMode)
        return;
    m_vehicleMode = data.on;
    // A list with fewer than four points is not used and the former points stay; from a longer one
    // the first four are taken.
    if (data.points.size() >= 4)
        m_vehiclePoints = data.points.mid(0, 4);
}
