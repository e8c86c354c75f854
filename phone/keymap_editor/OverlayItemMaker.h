#pragma once

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

class KeyMappingWidget;
class KmBaseMgr;
class KmTouchMgr;
struct OverlayEditState;

// Creating the overlay's keyboard-and-mouse items and giving them keys: every
// kind from its tool (drop or selection service) with its id, default place
// and default keys, a second single control refused with a shake, and a key
// that another item holds shown as a conflict (or swapped on a second press).
// A new item is selected and, unless it was dropped, follows the mouse.
class OverlayItemMaker
{
public:
    OverlayItemMaker(KeyMappingWidget &overlay, OverlayEditState &edit);

    // A key item of a touch type: 0 tap, 2 macro, 3 repeat, 4 record, 5 cooperate.
    void addKeyItem(int touchType);
    void selectedClickMode();
    void selectedMacros();
    void selectedRepeatTouch();
    void selectedRecord();
    void selectedCooperateTouch();
    void selectedAttack();
    void selectedShootAction();
    void selectedObserve();
    void selectedSight();
    void selectedMove();
    void selected3dView();
    void selectedGps();
    void selectedGravityTilt();
    void selectedShootViewDir();
    void selectedTouchSlide();

    // key when no item uses it, else the first free of 1-9 and A-Z; 0 when none is.
    int freeDefaultKey(int key) const;
    // As above, also avoiding keys chosen for an item not made yet.
    int freeDefaultKey(int key, const QList<int> &chosen) const;
    KmBaseMgr *itemUsingKey(int key) const;
    KmTouchMgr *unassignedKeyItem(int touchType) const;
    int freeKeyItemId() const;
    int freeSwipeId() const;
    bool hasSkillItem() const;

    // True when the key must not be set now: a conflict is being shown.
    bool checkKeyConflict(int key);
    // The key, mouse button or wheel the edited sub-item takes, unless it conflicts.
    void setEditedKey(int key);
    // The panel's key for sub-item index of item id; kind 0 key, 1 mouse, 2
    // wheel. 0 no such sub-item, 1 the key is taken, 2-4 the kind is not
    // accepted, 5 set.
    int modifyItemKey(int id, int index, int key, int kind);

private:
    // The steps every kind that exists once shares; make builds it at a point.
    void createSingle(int id, const QPoint &defaultPos,
                      const std::function<KmBaseMgr *(const QPoint &)> &make,
                      const QString &refusal = QString());
    // Shakes an item a new one cannot join and says why.
    void refuseSecond(KmBaseMgr *existing, const QString &why);
    // A new keyless key item of a touch type; null for an unknown type.
    KmBaseMgr *makeKeyItem(int id, int touchType, const QPoint &at);
    // The lowest id in first..last no item holds; -1 when all are taken.
    int freeIdIn(int first, int last) const;

    KeyMappingWidget &m_overlay;
    OverlayEditState &m_edit;
};
