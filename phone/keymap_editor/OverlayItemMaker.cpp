/*
 * Builds the overlay's key items and gives them keys. Kinds that may exist many times go through
 * addKeyItem; kinds whose id is settled beforehand go through createSingle. Both record the new
 * item in the shared OverlayEditState as selected and, unless it was dropped, as the one being
 * carried, so the mouse editor's move and release finish placing it. Typed keys arrive through
 * setEditedKey, which asks checkKeyConflict first, while modifyItemKey does its own check and
 * answers with a code. A key code of 0 stands for no key.
 */
#include "keymap_editor/OverlayItemMaker.h"

#include "keymap/MobaConfigCache.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/OverlayEditState.h"
#include "keymap_editor/OverlayNotice.h"
#include "keymap_editor/items/KmAttackMgr.h"
#include "keymap_editor/items/KmBaseItem.h"
#include "keymap_editor/items/KmBaseMgr.h"
#include "keymap_editor/items/KmCooperateMgr.h"
#include "keymap_editor/items/KmGpsMgr.h"
#include "keymap_editor/items/KmGravityMgr.h"
#include "keymap_editor/items/KmLOLNaviMgr.h"
#include "keymap_editor/items/KmMacrosMgr.h"
#include "keymap_editor/items/KmObserveMgr.h"
#include "keymap_editor/items/KmRecordMgr.h"
#include "keymap_editor/items/KmRepeatMgr.h"
#include "keymap_editor/items/KmShotAimMgr.h"
#include "keymap_editor/items/KmShotLaunchMgr.h"
#include "keymap_editor/items/KmSightMgr.h"
#include "keymap_editor/items/KmSkillCancelMgr.h"
#include "keymap_editor/items/KmSkillMgr.h"
#include "keymap_editor/items/KmTouchMgr.h"
#include "keymap_editor/items/KmView3DMgr.h"
#include "keymap_editor/items/KmWASDNaviMgr.h"

#include <QCursor>
#include <QSet>

// Both arguments are kept by reference, so the overlay and the edit state must outlive this
// object.
OverlayItemMaker::OverlayItemMaker(KeyMappingWidget &overlay, OverlayEditState &edit)
    : m_overlay(overlay)
    , m_edit(edit)
{
}

void OverlayItemMaker::selectedClickMode()
{
    addKeyItem(0);
}

void OverlayItemMaker::selectedMacros()
{
    addKeyItem(2);
}

void OverlayItemMaker::selectedRepeatTouch()
{
    addKeyItem(3);
}

void OverlayItemMaker::selectedRecord()
{
    addKeyItem(4);
}

void OverlayItemMaker::selectedCooperateTouch()
{
    addKeyItem(5);
}

void OverlayItemMaker::selectedAttack()
{
    // The id is given twice: createSingle looks it up to refuse a second control, and the item is
    // built with it, so the two must stay equal. The place is a share of the overlay: 1600 by 900
    // gives (1200, 675).
    createSingle(73, QPoint(int(0.75 * m_overlay.width()), int(0.75 * m_overlay.height())),
                 [this](const QPoint &p) { return new KmAttackMgr(73, p, -2, QString(), &m_overlay); });
}

void OverlayItemMaker::selectedShootAction()
{
    createSingle(61, QPoint(int(0.75 * m_overlay.width()), int(0.75 * m_overlay.height())),
                 [this](const QPoint &p) { return new KmShotLaunchMgr(61, p, -5, QString(), &m_overlay); });
}

void OverlayItemMaker::selectedObserve()
{
    // With the package in MobaConfigCache both coordinates come from the height, so the item sits
    // equally far from the left and top edges: 1000 pixels high gives (170, 170).
    const QPoint at = MobaConfigCache::instance()->hasPackage(m_overlay.appName())
        ? QPoint(int(0.17 * m_overlay.height()), int(0.17 * m_overlay.height()))
        : QPoint(int(0.75 * m_overlay.width()), int(0.25 * m_overlay.height()));
    createSingle(74, at, [this](const QPoint &p) {
        return new KmObserveMgr(74, p, freeDefaultKey(Qt::Key_Alt), QString(), &m_overlay);
    });
}

void OverlayItemMaker::selectedSight()
{
    createSingle(75, QPoint(int(0.75 * m_overlay.width()), int(0.25 * m_overlay.height())),
                 [this](const QPoint &p) {
                     return new KmSightMgr(75, p, freeDefaultKey(Qt::Key_Shift), QString(), &m_overlay);
                 });
}

void OverlayItemMaker::selectedMove()
{
    const QPoint at(int(0.25 * m_overlay.width()), int(0.75 * m_overlay.height()));
    // A scheme moves its character with one pad, whichever kind it is.
    const QString onePad = KeyMappingWidget::tr("Tips_OneDirectionPadOnly");
    // This looks for the pad of the other kind: 59 when naviMode is 1, else 60. The pad of the
    // same kind is caught by createSingle, which gets the same text, so both refusals read alike.
    if (KmBaseMgr *pad = m_overlay.itemById(m_overlay.naviMode() == 1 ? 59 : 60)) {
        refuseSecond(pad, onePad);
        return;
    }
    if (m_overlay.naviMode() == 1) {
        createSingle(
            60, at,
            [this](const QPoint &p) {
                // The pad is not in the overlay yet, so the lock key has to be told about the stop
                // key. With S and V both taken and the digits free, stop becomes 1 and lock
                // becomes 2; without the list both would be 1.
                const int stop = freeDefaultKey(Qt::Key_S);
                const int lock = freeDefaultKey(Qt::Key_V, { stop });
                return new KmLOLNaviMgr(60, p, stop, lock, 1.5f, QString(), QString(), QString(), &m_overlay);
            },
            onePad);
        return;
    }
    createSingle(
        59, at,
        [this](const QPoint &p) {
            // A direction whose letter is taken stays without a key instead of getting a stray
            // digit, as freeDefaultKey would give it.
            const auto key = [this](int k) { return itemUsingKey(k) ? 0 : k; };
            return new KmWASDNaviMgr(59, p, key(Qt::Key_W), key(Qt::Key_S), key(Qt::Key_A), key(Qt::Key_D),
                                     70, 0, QString(), &m_overlay);
        },
        onePad);
}

void OverlayItemMaker::selected3dView()
{
    createSingle(70, QPoint(int(0.5 * m_overlay.width()), int(0.5 * m_overlay.height())),
                 [this](const QPoint &p) {
                     // Each key joins the list before the next is chosen, so the four never
                     // coincide: if Up and Down are taken and the digits are free, they become 1
                     // and 2, and Left and Right stay.
                     QList<int> keys;
                     for (int arrow : { Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right })
                         keys.append(freeDefaultKey(arrow, keys));
                     return new KmView3DMgr(70, p, keys.at(0), keys.at(1), keys.at(2), keys.at(3), 10,
                                            QString(), &m_overlay);
                 });
}

void OverlayItemMaker::selectedGps()
{
    createSingle(71, QPoint(int(0.25 * m_overlay.width()), int(0.75 * m_overlay.height())),
                 [this](const QPoint &p) {
                     // A letter already in use gives 0, so next to a pad that holds W, S, A and D
                     // this item starts with no keys at all.
                     const auto key = [this](int k) { return itemUsingKey(k) ? 0 : k; };
                     return new KmGpsMgr(71, p, key(Qt::Key_W), key(Qt::Key_S), key(Qt::Key_A),
                                         key(Qt::Key_D), 70, QString(), &m_overlay);
                 });
}

void OverlayItemMaker::selectedGravityTilt()
{
    createSingle(72, QPoint(int(0.5 * m_overlay.width()), int(0.5 * m_overlay.height())),
                 [this](const QPoint &p) {
                     const auto key = [this](int k) { return itemUsingKey(k) ? 0 : k; };
                     return new KmGravityMgr(72, p, key(Qt::Key_W), key(Qt::Key_S), key(Qt::Key_A),
                                             key(Qt::Key_D), QString(), &m_overlay);
                 });
}

void OverlayItemMaker::selectedShootViewDir()
{
    createSingle(62, QPoint(int(0.5 * m_overlay.width()), int(0.5 * m_overlay.height())),
                 [this](const QPoint &p) {
                     return new KmShotAimMgr(62, p, freeDefaultKey(Qt::Key_QuoteLeft), 1.0f, 1.0f, QString(),
                                             &m_overlay);
                 });
}

void OverlayItemMaker::selectedTouchSlide()
{
    // Six skills fit, ids 63 to 68; with all of them placed the tool does nothing.
    const int id = freeIdIn(63, 68);
    if (id < 0)
        return;
    // createSingle never shakes here: the id is free.
    createSingle(id, QPoint(int(0.75 * m_overlay.width()), int(0.75 * m_overlay.height())),
                 [this, id](const QPoint &p) {
                     // W is offered only when naviMode is 1, because in the other modes
                     // selectedMove gives W to the direction pad. With Q taken, mode 1 therefore
                     // picks W if it is free and another mode picks E.
                     int key = 0;
                     if (!itemUsingKey(Qt::Key_Q))
                         key = Qt::Key_Q;
                     else if (m_overlay.naviMode() == 1 && !itemUsingKey(Qt::Key_W))
                         key = Qt::Key_W;
                     else if (!itemUsingKey(Qt::Key_E))
                         key = Qt::Key_E;
                     else if (!itemUsingKey(Qt::Key_R))
                         key = Qt::Key_R;
                     else
                         key = freeDefaultKey(Qt::Key_T);
                     return new KmSkillMgr(id, p, key, 0.65f, 0, m_overlay.naviMode(), QString(), &m_overlay);
                 });
    // The first skill brings the cancel control with it. It is added after the skill, so its
    // default key avoids the skill's, and directly through addItem, so the skill stays the
    // selected and carried item.
    if (!m_overlay.itemById(69))
        m_overlay.addItem(new KmSkillCancelMgr(69, m_overlay.defaultItemPos(69), freeDefaultKey(Qt::Key_Tab),
                                               QString(), &m_overlay));
}

bool OverlayItemMaker::hasSkillItem() const
{
    for (int id = 63; id <= 68; ++id) {
        if (m_overlay.items().contains(id))
            return true;
    }
    return false;
}

void OverlayItemMaker::refuseSecond(KmBaseMgr *existing, const QString &why)
{
    existing->shake();
    const QPoint below = existing->tipPosition();
    m_overlay.notice()->show(why, below.isNull() ? existing->center() : below, true);
    m_overlay.update();
}

// Adds an item whose id may be held only once. If the id is taken, the holder is shaken and
// nothing is built or selected; otherwise make is called with the final position.
void OverlayItemMaker::createSingle(int id, const QPoint &defaultPos,
                                    const std::function<KmBaseMgr *(const QPoint &)> &make,
                                    const QString &refusal)
{
    if (KmBaseMgr *existing = m_overlay.itemById(id)) {
        refuseSecond(existing,
                     refusal.isEmpty() ? KeyMappingWidget::tr("Tips_ControlAlreadyPlaced") : refusal);
        return;
    }
    QPoint at = defaultPos;
    // The default place goes in and remains the position when no drop is pending; the result
    // decides below whether the item follows the mouse.
    const bool dropped = m_overlay.takePendingItemPos(at);
    if (m_edit.selectedMgr)
        m_edit.selectedMgr->clearSelection();
    // make runs before addItem, so the default keys it looks for are compared with the other items
    // only.
    KmBaseMgr *item = make(at);
    m_overlay.addItem(item);
    m_edit.selectedMgr = m_edit.hoverMgr = item;
    m_edit.keyEditItem = item->itemAt(at);
    if (!dropped) {
        // A tool clicked in the panel sticks to the mouse until the button is released.
        m_edit.movingMgr = item;
        // These are the fields a press on the item would fill in, so the next move drags it from
        // this point. The cursor is put at the same point below; otherwise the first move would
        // make the item jump.
        m_edit.pressedItem = m_edit.keyEditItem;
        m_edit.lastMousePos = at;
    }
    m_overlay.notifyIfModified();
    QCursor::setPos(m_overlay.mapToGlobal(at));
    m_overlay.update();
}

void OverlayItemMaker::addKeyItem(int touchType)
{
    if (m_edit.selectedMgr)
        m_edit.selectedMgr->clearSelection();
    QPoint at(int(0.5 * m_overlay.width()), int(0.5 * m_overlay.height()));
    const bool dropped = m_overlay.takePendingItemPos(at);
    // An item of this type that still lacks a key is used again, so repeated clicks on a tool do
    // not pile up keyless items.
    KmBaseMgr *item = unassignedKeyItem(touchType);
    if (item) {
        // A drop carries the old item to the new point: centre (100, 100) and drop (300, 200) move
        // it by (200, 100). Without a drop the item stays and the cursor goes to it.
        if (dropped)
            item->moveBy(at - item->center());
        else
            at = item->center();
    } else {
        const int id = freeKeyItemId();
        item = id < 0 ? nullptr : makeKeyItem(id, touchType, at);
        // No item comes back when ids 1 to 50 are all held or the touch type is unknown; the
        // selection is then emptied, as the old one was cleared above.
        if (!item) {
            m_edit.selectedMgr = m_edit.hoverMgr = nullptr;
            return;
        }
        m_overlay.addItem(item);
    }
    m_edit.selectedMgr = m_edit.hoverMgr = item;
    m_edit.keyEditItem = item->itemAt(at);
    if (m_edit.keyEditItem)
        item->select(m_edit.keyEditItem);
    if (!dropped) {
        m_edit.movingMgr = item;
        m_edit.pressedItem = m_edit.keyEditItem;
        m_edit.lastMousePos = at;
    }
    QCursor::setPos(m_overlay.mapToGlobal(at));
    m_overlay.update();
}

KmBaseMgr *OverlayItemMaker::makeKeyItem(int id, int touchType, const QPoint &at)
{
    // Each kind starts with key 0, which is how unassignedKeyItem finds it again. A cooperate item
    // has two points, the second 50 pixels right of and below the first.
    switch (touchType) {
    case 0:
        return new KmTouchMgr(id, at, 0, QString(), &m_overlay);
    case 2:
        return new KmMacrosMgr(id, at, 0, QString(), QString(), &m_overlay);
    case 3:
        return new KmRepeatMgr(id, at, 0, 5, QString(), &m_overlay);
    case 4:
        return new KmRecordMgr(id, at, 0, QString(), QString(), &m_overlay);
    case 5:
        return new KmCooperateMgr(id, 0, at, at + QPoint(50, 50), QString(), &m_overlay);
    default:
        return nullptr;
    }
}

int OverlayItemMaker::freeDefaultKey(int key) const
{
    return freeDefaultKey(key, {});
}

int OverlayItemMaker::freeDefaultKey(int key, const QList<int> &chosen) const
{
    // The set joins the keys of all placed items with those picked for an item still being built,
    // so one lookup covers both.
    QSet<int> used(chosen.cbegin(), chosen.cend());
    for (KmBaseMgr *item : m_overlay.items()) {
        for (int k : item->keys())
            used.insert(k);
    }
    if (!used.contains(key))
        return key;
    // Digits come before letters, and 0 is not among them. If T is taken along with 1 and 2, the
    // answer is 3.
    for (int k = Qt::Key_1; k <= Qt::Key_9; ++k) {
        if (!used.contains(k))
            return k;
    }
    for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k) {
        if (!used.contains(k))
            return k;
    }
    return 0;
}

KmBaseMgr *OverlayItemMaker::itemUsingKey(int key) const
{
    for (KmBaseMgr *item : m_overlay.items()) {
        if (item->itemByKey(key))
            return item;
    }
    return nullptr;
}

// Finds a key item of the given type that is still waiting for a key, or null. The cast passes
// over items of other classes in the same id range.
KmTouchMgr *OverlayItemMaker::unassignedKeyItem(int touchType) const
{
    for (auto it = m_overlay.items().cbegin(); it != m_overlay.items().cend(); ++it) {
        if (it.key() <= 0)
            continue;
        // The items are walked in rising id order, so nothing after 50 can be a key item.
        if (it.key() > 50)
            break;
        auto *touch = qobject_cast<KmTouchMgr *>(it.value());
        if (!touch || touch->touchKind() != touchType)
            continue;
        // One missing key is enough: an item with several keys counts as unassigned while any of
        // them is 0.
        const QList<int> keys = touch->keys();
        if (keys.isEmpty() || keys.contains(0))
            return touch;
    }
    return nullptr;
}

int OverlayItemMaker::freeIdIn(int first, int last) const
{
    // Gaps left by deleted items are filled first: with 63, 64 and 66 held, the answer is 65.
    for (int id = first; id <= last; ++id) {
        if (!m_overlay.items().contains(id))
            return id;
    }
    return -1;
}

int OverlayItemMaker::freeKeyItemId() const
{
    return freeIdIn(1, 50);
}

bool OverlayItemMaker::checkKeyConflict(int key)
{
    // The edited sub-item's own tip comes back first, so a warning from an earlier key does not
    // outlast this one.
    if (m_edit.keyEditItem) {
        m_overlay.setTipText(m_edit.keyEditItem->tip());
        m_overlay.showTips(m_edit.selectedMgr, false);
    }
    if (m_edit.conflictMgr)
        m_edit.conflictMgr->setConflictItem(nullptr);
    KmBaseMgr *user = itemUsingKey(key);
    KmBaseItem *bound = user ? user->itemByKey(key) : nullptr;
    // A free key, or the one the edited sub-item already holds, is no conflict.
    if (!bound || bound == m_edit.keyEditItem)
        return false;
    if (bound == m_edit.swapItem) {
        // The same key pressed again after the warning: the two swap keys.
        if (m_edit.keyEditItem) {
            // Say the edited item has A and the other has B. The first press of B warns and stores
            // the other as swapItem; the second gives B to the edited item and A to the other. If
            // the edited item had no key, the other is left with 0. The false result lets
            // setEditedKey set B again, which changes nothing.
            const int mine = m_edit.keyEditItem->key();
            m_edit.keyEditItem->setKey(m_edit.swapItem->key());
            m_edit.swapItem->setKey(mine);
        }
        m_edit.swapItem = nullptr;
        return false;
    }
    // The holder decides: kind 1 offers the swap, kind 2 only asks for another key, and with any
    // other kind both items may share the key.
    switch (bound->conflictKind()) {
    case 1:
        m_overlay.setTipText(KeyMappingWidget::tr("Tips_SomeKeyUsedRelpIfPressAgain").arg(bound->keyText()));
        m_edit.swapItem = bound;
        break;
    case 2:
        m_overlay.setTipText(KeyMappingWidget::tr("Tips_SomeKeyUsedPlsChange").arg(bound->keyText()));
        break;
    default:
        return false;
    }
    m_overlay.showTips(m_edit.selectedMgr, true);
    user->setConflictItem(bound);
    m_edit.conflictMgr = user;
    return true;
}

void OverlayItemMaker::setEditedKey(int key)
{
    // The check has to come first, because a swap takes place inside it.
    if (m_edit.keyEditItem && !checkKeyConflict(key))
        m_edit.keyEditItem->setKey(key);
}

int OverlayItemMaker::modifyItemKey(int id, int index, int key, int kind)
{
    if (m_edit.conflictMgr)
        m_edit.conflictMgr->setConflictItem(nullptr);
    KmBaseMgr *item = m_overlay.itemById(id);
    KmBaseItem *sub = item ? item->itemByIndex(index) : nullptr;
    if (!sub)
        return 0;
    // The kind is tested before the conflict, so a sub-item that cannot take such input answers
    // with kind + 2 and no other item gets marked.
    if (kind == 0 && !sub->acceptsKey())
        return 2;
    if (kind == 1 && !sub->acceptsMouse())
        return 3;
    if (kind == 2 && !sub->acceptsWheel())
        return 4;
    // The result is stored even when it is null, so a successful change leaves no old conflict
    // behind. A taken key is only marked here, with no swap offered.
    m_edit.conflictMgr = itemUsingKey(key);
    if (m_edit.conflictMgr) {
        m_edit.conflictMgr->setConflictItem(m_edit.conflictMgr->itemByKey(key));
        return 1;
    }
    sub->setKey(key);
    m_overlay.update();
    return 5;
}

int OverlayItemMaker::freeSwipeId() const
{
    // Swipes have the eight ids after the key items' 1 to 50, so the two never compete for an id;
    // -1 means all eight are held.
    return freeIdIn(51, 58);
}
