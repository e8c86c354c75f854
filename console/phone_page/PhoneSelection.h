#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class GroupInfo;
class ItemInfo;

// How the phone page changes the selected flags of the phones, without
// widgets: check-box clicks with and without Shift, select all, reverse. The
// flag lives in the phone record; these functions only set it.
namespace PhoneSelection {

// Where the last plain click that selected something happened; the other end
// of a Shift range.
struct Anchor
{
    bool isPhone = true;
    QString id; // a phone uuid or a groupid; empty: no anchor
};

// Not empty, in normal operation, not helped remotely, not marked no-click.
bool isSelectable(const ItemInfo *phone);

// Every phone of the groups, group after group.
QList<ItemInfo *> allPhones(const QList<GroupInfo *> &groups);

// A click on a phone's check box. With shift and an anchor found in the list
// the phones between anchor and phone (inclusive, selectable or not) become
// the selection; otherwise the phone's flag flips and the anchor follows.
void clickPhone(const QList<GroupInfo *> &groups, Anchor &anchor, ItemInfo *phone, bool shift);

// A click on a group's check box; likewise with the group's first and last
// phone. A group without phones changes nothing: returns false.
bool clickGroup(const QList<GroupInfo *> &groups, Anchor &anchor, const GroupInfo *group, bool shift);

// Selects every selectable phone, or, when none is left unselected, clears
// every phone but the protected ones (the leaders of a synchronisation).
void toggleAll(const QList<ItemInfo *> &phones, const QStringList &protectedUuids);

// Flips every phone: selected ones not protected go, selectable ones come.
void reverse(const QList<ItemInfo *> &phones, const QStringList &protectedUuids);

enum class CheckState { Unchecked, Partly, Fully };

// The select-all box's state over the phones that count (selectable ones).
CheckState checkState(const QList<ItemInfo *> &phones);

} // namespace PhoneSelection
