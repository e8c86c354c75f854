/*
 * Turns left-button presses, moves and releases on the overlay into edits of its items. press
 * decides what the gesture is about: the delete button, the setting button, a resize handle, the
 * item's body or empty space. move then resizes, carries, or extends the drawn path and refreshes
 * the hover, and release carries out the result. The decision lives in OverlayEditState, shared
 * with OverlayItemMaker, which fills in the same fields for a tool clicked in the panel, so such
 * an item is carried and released along the same path.
 */
#include "keymap_editor/OverlayMouseEditor.h"

#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/OverlayEditState.h"
#include "keymap_editor/OverlayItemMaker.h"
#include "keymap_editor/PopupPlacement.h"
#include "keymap_editor/Tips.h"
#include "keymap_editor/items/KmBaseItem.h"
#include "keymap_editor/items/KmBaseMgr.h"
#include "keymap_editor/items/KmSwipeMgr.h"
#include "keymap_editor/items/KmTouchMgr.h"

OverlayMouseEditor::OverlayMouseEditor(KeyMappingWidget &overlay, OverlayEditState &edit)
    : m_overlay(overlay)
    , m_edit(edit)
{
}

// Needs a hovered item; press calls it only after ruling out a null hoverMgr. The handle found is
// kept in pressedHandle for move to drag.
bool OverlayMouseEditor::handleAt(const QPoint &at)
{
    // The handle's tip becomes the overlay's.
    QString tip = m_overlay.tipText();
    const bool onHandle = m_edit.hoverMgr->handleAt(at, m_edit.pressedHandle, tip);
    m_overlay.setTipText(tip);
    return onHandle;
}

void OverlayMouseEditor::press(const QPoint &at)
{
    m_edit.lastMousePos = at;
    m_edit.pressedItem = nullptr;
    // Roles left from an earlier gesture are dropped, so that just one of the branches below
    // decides the new one.
    m_edit.resizingMgr = m_edit.movingMgr = m_edit.settingMgr = m_edit.deleteMgr = nullptr;
    // An item made by the last click is under the pointer before any move.
    if (!m_edit.hoverMgr || !m_edit.hoverMgr->contains(at))
        updateHoverAt(at);
    if (!m_edit.hoverMgr) {
        // A path built from a point already has one element, the start. That makes elementCount
        // positive, which is how move knows that a drawing has begun.
        m_trackPath = QPainterPath(at);
        m_trackIsSwipe = false;
    } else if (m_edit.hoverMgr->deleteButtonRect().contains(at)) {
        // The first match wins, so buttons and handles go before the body they may lie over.
        // Nothing is deleted or opened yet; that waits for a release on the same button.
        m_edit.deleteMgr = m_edit.hoverMgr;
    } else if (m_edit.hoverMgr->settingButtonRect().contains(at)) {
        m_edit.settingMgr = m_edit.hoverMgr;
    } else if (handleAt(at)) {
        // Both fields are set: move tests resizingMgr first and so resizes, while release sees
        // movingMgr and does not take the gesture for a click on empty space.
        m_edit.resizingMgr = m_edit.movingMgr = m_edit.hoverMgr;
    } else {
        m_edit.pressedItem = m_edit.hoverMgr->itemAt(at);
        m_edit.movingMgr = m_edit.hoverMgr;
    }
    m_overlay.update();
}

void OverlayMouseEditor::move(const QPoint &at)
{
    if (m_edit.resizingMgr) {
        if (m_edit.pressedHandle)
            m_edit.resizingMgr->dragHandle(at, m_edit.pressedHandle);
    } else if (m_edit.movingMgr) {
        dragMovingItem(at.x(), at.y());
        m_overlay.showTips(m_edit.movingMgr, false);
    } else {
        // Points outside the picture are left out of the path, but the drawing goes on when the
        // pointer returns.
        if (m_trackPath.elementCount() > 0 && m_overlay.renderRect().contains(at)) {
            m_trackPath.lineTo(at);
            const QPointF start = m_trackPath.elementAt(0);
            // A swipe needs the start plus at least ten more points and a distance above 8 pixels
            // on both axes: from (100, 100), reaching (109, 109) is enough. Once set, the flag
            // holds until release, even if the path turns back.
            if (m_trackPath.elementCount() > 10 && qAbs(at.x() - start.x()) > 8
                && qAbs(at.y() - start.y()) > 8)
                m_trackIsSwipe = true;
        }
        updateHoverAt(at);
    }
    m_overlay.update();
}

void OverlayMouseEditor::release(const QPoint &at)
{
    if (m_edit.selectedMgr)
        m_edit.selectedMgr->clearSelection();
    m_edit.keyEditItem = nullptr;
    m_edit.pressedHandle = nullptr;
    m_edit.resizingMgr = nullptr;
    // Deletion is tried before everything else, because it resets the edit state that the rest of
    // this method reads.
    if (releaseOnDelete(at)) {
        m_overlay.notifyIfModified();
        return;
    }
    if (clickSettingButton(at))
        return;
    if (!m_edit.movingMgr) {
        // The points are sampled before the path is cleared, since trackPoints reads m_trackPath.
        const QList<QPointF> points = (m_trackPath.elementCount() == 0) ? QList<QPointF>() : trackPoints();
        m_trackPath = QPainterPath();
        KmBaseMgr *made = nullptr;
        if (!m_trackIsSwipe) {
            // Over empty space lastMousePos is still the press point, so this tells a click from a
            // short stroke: press at (200, 200) and release at (204, 196) is a click, at (205,
            // 200) it is not.
            if (qAbs(at.x() - m_edit.lastMousePos.x()) < 5 && qAbs(at.y() - m_edit.lastMousePos.y()) < 5) {
                // A tap item still without a key moves to the click instead of a second one being
                // made. With no such item and no free id, nothing happens.
                if (KmTouchMgr *free = m_overlay.itemMaker().unassignedKeyItem(0)) {
                    free->moveBy(at - free->center());
                    made = free;
                } else if (const int id = m_overlay.itemMaker().freeKeyItemId(); id > 0) {
                    made = new KmTouchMgr(id, at, 0, QString(), &m_overlay);
                    m_overlay.addItem(made);
                }
            }
        } else {
            m_trackIsSwipe = false;
            if (const int id = m_overlay.itemMaker().freeSwipeId(); id > 0 && !points.isEmpty()) {
                made = new KmSwipeMgr(id, points, 0, QString(), &m_overlay);
                m_overlay.addItem(made);
            }
        }
        if (made) {
            m_edit.selectedMgr = made;
            m_edit.keyEditItem = made->itemAt(at);
        }
    } else {
        // A carried item is selected only if the pointer is still on it, and its sub-item takes
        // keys only if the release falls on the one that was pressed.
        if (m_edit.movingMgr->contains(at)) {
            m_edit.selectedMgr = m_edit.movingMgr;
            if (m_edit.pressedItem && m_edit.pressedItem->rect().contains(at))
                m_edit.keyEditItem = m_edit.pressedItem;
        }
    }
    m_edit.movingMgr = nullptr;
    m_edit.pressedItem = nullptr;
    if (m_edit.selectedMgr && m_edit.keyEditItem) {
        m_edit.selectedMgr->select(m_edit.keyEditItem);
    } else {
        // Its item deselected, the key tip has nothing left to speak of.
        m_overlay.tipsLabel()->hide();
        m_overlay.setTipText(QString());
    }
    m_overlay.update();
}

// An item being carried or resized keeps its hover state when the pointer goes out, so the drag is
// not cut short.
void OverlayMouseEditor::leave()
{
    // What the hover draws (a skill's range circle) goes with the pointer.
    if (m_edit.hoverMgr && !m_edit.movingMgr && !m_edit.resizingMgr) {
        m_edit.hoverMgr->resetHover();
        m_edit.hoverMgr = nullptr;
        m_overlay.setTipText(QString());
        m_overlay.update();
    }
}

KmBaseMgr *OverlayMouseEditor::itemUnderPoint(const QPoint &position) const
{
    // Where items overlap, the first in the overlay's order is taken, which is the one with the
    // lowest id.
    for (KmBaseMgr *item : m_overlay.items()) {
        if (item->contains(position))
            return item;
    }
    return nullptr;
}

void OverlayMouseEditor::dragMovingItem(int x, int y)
{
    // A press on a sub-item that does not move its item, or on none, leaves the item where it is.
    if (!m_edit.pressedItem || !m_edit.pressedItem->movesItem() || !m_edit.movingMgr)
        return;
    x = qBound(0, x, m_overlay.width());
    y = qBound(0, y, m_overlay.height());
    m_edit.movingMgr->moveBy(QPoint(x - m_edit.lastMousePos.x(), y - m_edit.lastMousePos.y()));
    // The clamped point is stored, not the raw one. On an overlay 800 wide a pointer at 830 counts
    // as 800; coming back to 795 then moves the item by -5, where the raw value would give -35.
    m_edit.lastMousePos = QPoint(x, y);
    const QRect extent = m_edit.movingMgr->paintedExtent();
    const QRect inside = PopupPlacement::keptInside(extent, m_overlay.rect());
    // Clamping the pointer does not keep the whole item in view, so whatever its painted area
    // sticks out is taken back here.
    if (extent.isValid() && inside != extent)
        m_edit.movingMgr->moveBy(inside.topLeft() - extent.topLeft());
}

bool OverlayMouseEditor::clickSettingButton(const QPoint &position)
{
    // The press must have been on the same item's setting button, so sliding onto it from
    // elsewhere opens nothing.
    if (!m_edit.settingMgr || !m_edit.settingMgr->settingButtonRect().contains(position))
        return false;
    m_edit.settingMgr->openSetting();
    m_overlay.update();
    return true;
}

QList<QPointF> OverlayMouseEditor::trackPoints() const
{
    const int n = m_trackPath.elementCount();
    QList<QPointF> points;
    if (n == 0)
        return points;
    // The step grows with the path and is never below 1.5. For 60 elements it is 70 / 20 + 0.5 =
    // 4, so elements 4, 8 and so on up to 56 are taken: 14 points, 16 with both ends.
    double step = (n + 10) / 20.0;
    step = step < 1 ? 1.5 : step + 0.5;
    const QPainterPath::Element first = m_trackPath.elementAt(0);
    points.append(QPointF(first.x, first.y));
    double p = step;
    int index = KmBaseMgr::nearest(p);
    // Stopping before n - 1 keeps the last element from being taken twice, and 18 samples plus the
    // two ends make the limit of 20.
    for (int taken = 0; index < n - 1 && taken < 18; ++taken) {
        const QPainterPath::Element e = m_trackPath.elementAt(index);
        points.append(QPointF(int(e.x), int(e.y)));
        p += step;
        index = KmBaseMgr::nearest(p);
    }
    const QPainterPath::Element last = m_trackPath.elementAt(n - 1);
    points.append(QPointF(int(last.x), int(last.y)));
    return points;
}

bool OverlayMouseEditor::releaseOnDelete(const QPoint &position)
{
    if (!m_edit.deleteMgr || !m_edit.deleteMgr->deleteButtonRect().contains(position))
        return false;
    KmBaseMgr *gone = m_edit.deleteMgr;
    // The item leaves the overlay before hasSkillItem is asked, so only the remaining skills
    // count. deleteLater waits for the event loop, which is why index() can still be read below.
    m_overlay.takeItem(gone->index());
    // A later key check calls setConflictItem on conflictMgr, so it must not keep pointing at a
    // deleted item.
    if (m_edit.conflictMgr == gone)
        m_edit.conflictMgr = nullptr;
    gone->deleteLater();
    if (gone->index() >= 63 && gone->index() <= 68 && !m_overlay.itemMaker().hasSkillItem()) {
        // Skill cancel means nothing without a skill.
        if (KmBaseMgr *cancel = m_overlay.takeItem(69)) {
            if (m_edit.conflictMgr == cancel)
                m_edit.conflictMgr = nullptr;
            cancel->deleteLater();
        }
    }
    m_overlay.tipsLabel()->hide();
    // Other fields, deleteMgr among them, still point at the deleted item and have to go before
    // the next event.
    m_edit.reset();
    m_overlay.update();
    return true;
}

void OverlayMouseEditor::updateHoverAt(const QPoint &at)
{
    KmBaseMgr *before = m_edit.hoverMgr;
    // The hovered item keeps the hover as long as it contains the point, so an overlapping
    // neighbour does not take it away halfway.
    if (m_edit.hoverMgr && !m_edit.hoverMgr->contains(at)) {
        m_edit.hoverMgr->resetHover();
        m_edit.hoverMgr = nullptr;
    }
    if (!m_edit.hoverMgr)
        m_edit.hoverMgr = itemUnderPoint(at);
    QString tip;
    if (m_edit.hoverMgr) {
        m_edit.hoverMgr->updateHover(at);
        const int shape = m_edit.hoverMgr->cursorShapeAt(at);
        // The last shape is remembered so the cursor is set only on a change; -1 stands for the
        // plain arrow over empty space.
        if (shape != m_cursorShape) {
            m_overlay.setCursor(shape > 0 ? Qt::CursorShape(shape) : Qt::ArrowCursor);
            m_cursorShape = shape;
        }
        tip = m_edit.hoverMgr->toolTipAt(at);
    } else if (m_cursorShape != -1) {
        m_overlay.setCursor(Qt::ArrowCursor);
        m_cursorShape = -1;
    }
    // Items of one kind share their tip: it still moves to the one hovered.
    if (tip != m_overlay.tipText() || m_edit.hoverMgr != before) {
        m_overlay.setTipText(tip);
        m_overlay.tipsLabel()->hide();
        m_overlay.showTips(m_edit.hoverMgr, false);
    }
}
