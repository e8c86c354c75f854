#pragma once

#include <QPoint>

class KmBaseItem;
class KmBaseMgr;

// What the overlay's editing points at: the item under the pointer, the one
// being carried or resized, the selected item and its sub-item taking keys,
// and a key conflict on show. Shared by the item maker, which hands a new
// item to the pointer, and the mouse editor; every pointer names an item the
// overlay holds, and each is cleared before that item goes.
struct OverlayEditState
{
    KmBaseItem *pressedItem = nullptr;
    KmBaseItem *pressedHandle = nullptr;
    KmBaseItem *keyEditItem = nullptr;
    // The item whose key the pressed key would take on a second press.
    KmBaseItem *swapItem = nullptr;
    KmBaseMgr *hoverMgr = nullptr;
    KmBaseMgr *movingMgr = nullptr;
    KmBaseMgr *resizingMgr = nullptr;
    KmBaseMgr *selectedMgr = nullptr;
    KmBaseMgr *deleteMgr = nullptr;
    KmBaseMgr *settingMgr = nullptr;
    KmBaseMgr *conflictMgr = nullptr;
    QPoint lastMousePos;

    // Forgets everything but the conflict on show.
    void reset()
    {
        pressedItem = nullptr;
        pressedHandle = nullptr;
        keyEditItem = nullptr;
        swapItem = nullptr;
        hoverMgr = nullptr;
        movingMgr = nullptr;
        resizingMgr = nullptr;
        selectedMgr = nullptr;
        deleteMgr = nullptr;
        settingMgr = nullptr;
    }
};
