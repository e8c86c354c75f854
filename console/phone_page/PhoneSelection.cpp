/*
 * Sets the selected flags on the phone records in place and sums them up for the select-all box.
 * The click functions flatten the groups into one list and treat a Shift range as positions in it,
 * so the groups must come in the order shown. A plain click moves the caller's Anchor and a later
 * Shift click reads it; a completed range leaves the anchor alone, so repeated Shift clicks span
 * from the same end. toggleAll() and reverse() do not touch the anchor.
 */
#include "phone_page/PhoneSelection.h"

#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_page/PhoneListRules.h"

#include <algorithm>

namespace PhoneSelection {
namespace {

int indexOfUuid(const QList<ItemInfo *> &phones, const QString &uuid)
{
    // An empty uuid cannot tell phones apart, so it counts as not found, and a range ending on
    // such a phone is refused.
    if (uuid.isEmpty())
        return -1;
    for (int i = 0; i < phones.size(); ++i) {
        if (phones.at(i)->guestuuid == uuid)
            return i;
    }
    return -1;
}

const GroupInfo *findGroup(const QList<GroupInfo *> &groups, const QString &groupid)
{
    for (const GroupInfo *group : groups) {
        // Groups without phones are passed over because anchorEnds() takes first() and last() of
        // the result.
        if (group->groupid == groupid && !group->phones.isEmpty())
            return group;
    }
    return nullptr;
}

// The positions of the anchor's ends: one for a phone, two for a group.
QList<int> anchorEnds(const QList<GroupInfo *> &groups, const QList<ItemInfo *> &all, const Anchor &anchor)
{
    if (anchor.isPhone)
        return { indexOfUuid(all, anchor.id) };
    const GroupInfo *group = findGroup(groups, anchor.id);
    if (!group)
        return { -1 };
    return { indexOfUuid(all, group->phones.first()->guestuuid),
             indexOfUuid(all, group->phones.last()->guestuuid) };
}

// Selects exactly the phones from the smallest to the largest position; false
// when a position is missing.
bool selectRange(const QList<ItemInfo *> &all, const QList<int> &ends)
{
    if (ends.isEmpty() || std::any_of(ends.begin(), ends.end(), [](int i) { return i < 0; }))
        return false;
    // The ends may come in any order: a group anchor at 4 and 6 with a click at 2 selects 2 to 6.
    const int lo = *std::min_element(ends.begin(), ends.end());
    const int hi = *std::max_element(ends.begin(), ends.end());
    if (hi >= all.size())
        return false;
    // The loop covers the whole list, so selections outside the range are cleared.
    for (int i = 0; i < all.size(); ++i)
        all.at(i)->setSelected(i >= lo && i <= hi, false);
    return true;
}

bool isProtected(const ItemInfo *phone, const QStringList &protectedUuids)
{
    return protectedUuids.contains(phone->guestuuid);
}
} // namespace

bool isSelectable(const ItemInfo *phone)
{
    return !phone->guestuuid.isEmpty() && !PhoneListRules::isBlocked(phone);
}

QList<ItemInfo *> allPhones(const QList<GroupInfo *> &groups)
{
    QList<ItemInfo *> all;
    for (const GroupInfo *group : groups)
        all += group->phones;
    return all;
}

void clickPhone(const QList<GroupInfo *> &groups, Anchor &anchor, ItemInfo *phone, bool shift)
{
    if (shift && !anchor.id.isEmpty()) {
        const QList<ItemInfo *> all = allPhones(groups);
        QList<int> ends = anchorEnds(groups, all, anchor);
        ends << indexOfUuid(all, phone->guestuuid);
        // When an end is missing, for example because the anchor phone has left the list, the
        // click carries on as a plain one.
        if (selectRange(all, ends))
            return;
    }
    phone->setSelected(!phone->isSelected(), true);
    // Deselecting the anchor phone itself clears the anchor; deselecting another phone leaves it
    // in place.
    if (phone->isSelected()) {
        anchor.isPhone = true;
        anchor.id = phone->guestuuid;
    } else if (anchor.isPhone && anchor.id == phone->guestuuid) {
        anchor.id.clear();
    }
}

bool clickGroup(const QList<GroupInfo *> &groups, Anchor &anchor, const GroupInfo *group, bool shift)
{
    // This check also keeps first() and last() below from running on an empty list.
    if (group->phones.isEmpty())
        return false;
    if (shift && !anchor.id.isEmpty()) {
        const QList<ItemInfo *> all = allPhones(groups);
        QList<int> ends = anchorEnds(groups, all, anchor);
        ends << indexOfUuid(all, group->phones.first()->guestuuid)
             << indexOfUuid(all, group->phones.last()->guestuuid);
        if (selectRange(all, ends))
            return true;
    }
    // A partly selected group is first selected in full, and only the next click clears it. Phones
    // without a uuid are ignored in both loops, so they cannot keep the group from counting as
    // fully selected.
    bool allSelected = true;
    for (const ItemInfo *phone : group->phones) {
        if (!phone->guestuuid.isEmpty() && !phone->isSelected())
            allSelected = false;
    }
    for (ItemInfo *phone : group->phones) {
        if (!phone->guestuuid.isEmpty())
            phone->setSelected(!allSelected, true);
    }
    if (!allSelected) {
        anchor.isPhone = false;
        anchor.id = group->groupid;
    } else if (!anchor.isPhone && anchor.id == group->groupid) {
        anchor.id.clear();
    }
    return true;
}

void toggleAll(const QList<ItemInfo *> &phones, const QStringList &protectedUuids)
{
    // Blocked phones have no say in the direction: if the only unselected phone is blocked, the
    // call clears.
    const bool allSelected = std::none_of(phones.begin(), phones.end(), [](const ItemInfo *phone) {
        return isSelectable(phone) && !phone->isSelected();
    });
    for (ItemInfo *phone : phones) {
        if (allSelected) {
            // Clearing does not ask isSelectable(), so a phone that became blocked while selected
            // can still be deselected.
            if (!phone->guestuuid.isEmpty() && !isProtected(phone, protectedUuids))
                phone->setSelected(false, true);
        } else if (isSelectable(phone)) {
            phone->setSelected(true, true);
        }
    }
}

void reverse(const QList<ItemInfo *> &phones, const QStringList &protectedUuids)
{
    for (ItemInfo *phone : phones) {
        if (phone->guestuuid.isEmpty())
            continue;
        // Each phone is decided by its own flag. A protected phone that is selected stays so, and
        // a blocked one can be deselected but not selected again.
        if (phone->isSelected()) {
            if (!isProtected(phone, protectedUuids))
                phone->setSelected(false, true);
        } else if (isSelectable(phone)) {
            phone->setSelected(true, true);
        }
    }
}

CheckState checkState(const QList<ItemInfo *> &phones)
{
    int selected = 0;
    bool all = true;
    for (const ItemInfo *phone : phones) {
        // Blocked phones are left out, so of three phones with one blocked and the other two
        // selected the state is Fully.
        if (PhoneListRules::isBlocked(phone))
            continue;
        if (phone->isSelected())
            ++selected;
        else
            all = false;
    }
    // This test has to come first: with an empty list, or only blocked phones, all is still true
    // and would read as Fully.
    if (selected == 0)
        return CheckState::Unchecked;
    return all ? CheckState::Fully : CheckState::Partly;
}

} // namespace PhoneSelection
