/*
 * Finds the phone to switch to from a current uuid and a command. neighbourList() supplies the
 * ordered candidates and chooseNext() walks them in a circle, asking the given predicate which
 * ones count. isEligible() can serve as that predicate once the running uuids are bound to it. No
 * state is kept, and the results are the same pointers the groups hold.
 */
#include "phone_page/PhoneNeighbours.h"

#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_page/PhoneSortOrder.h"

#include <algorithm>

namespace PhoneNeighbours {

bool isEligible(const ItemInfo *item, const QStringList &runningUuids)
{
    return !item->guestuuid.isEmpty() && !item->isAbnormal() && !item->isInAssistance() && !item->isNoClick()
        && !runningUuids.contains(item->guestuuid);
}

QList<ItemInfo *> neighbourList(const QString &uuid, bool grouping, const QList<GroupInfo *> &groups,
                                const PhoneSortOrder &order)
{
    // With grouping, a uuid found in no group leaves this list empty.
    QList<ItemInfo *> list;
    if (grouping) {
        for (const GroupInfo *group : groups) {
            const bool holds = std::any_of(group->phones.cbegin(), group->phones.cend(),
                                           [&uuid](const ItemInfo *item) { return item->guestuuid == uuid; });
            if (holds)
                list = group->phones;
        }
        return list;
    }
    for (const GroupInfo *group : groups)
        list.append(group->phones);
    std::stable_sort(list.begin(), list.end(),
                     [&order](const ItemInfo *a, const ItemInfo *b) { return order.lessPhone(a, b); });
    return list;
}

ItemInfo *chooseNext(const QList<ItemInfo *> &list, const QString &uuid, const QString &command,
                     const Eligible &eligible)
{
    int requested = -1;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i)->guestuuid == uuid) {
            requested = i;
            break;
        }
    }
    // A phone named by its uuid is returned without asking the predicate.
    if (!command.startsWith(QLatin1String("offset"))) {
        for (ItemInfo *item : list) {
            if (item->guestuuid == command)
                return item;
        }
        return nullptr;
    }
    // Skipping the six letters of "offset" turns "offset-2" into -2; text that is no number
    // becomes 0 and so means the start phone. The 64-bit type keeps qAbs() from overflowing on the
    // smallest int.
    const qint64 n = command.mid(6).toInt();
    const qint64 eligibleCount = std::count_if(list.cbegin(), list.cend(), eligible);
    // Without this exit the modulo would divide by zero and the loop below would never end. It
    // also covers an empty list, so at() is valid from here on.
    if (eligibleCount == 0)
        return requested >= 0 ? list.at(requested) : nullptr;
    const int start = requested >= 0 ? requested : 0;
    if (n == 0)
        return list.at(start);
    const int step = n > 0 ? 1 : -1;
    // Whole rounds over the eligible phones end where they began.
    qint64 remaining = (qAbs(n) - 1) % eligibleCount;
    int i = start;
    auto move = [&] {
        i += step;
        if (i >= list.size())
            i = 0;
        else if (i < 0)
            i = list.size() - 1;
    };
    // Stepping before the first test means the start phone is considered only after a full round.
    move();
    for (;;) {
        if (eligible(list.at(i))) {
            // With three eligible phones, "offset5" gives remaining = (5 - 1) % 3 = 1, so the
            // first eligible phone met is passed over and the second returned.
            if (remaining < 1)
                return list.at(i);
            --remaining;
        }
        move();
    }
}

} // namespace PhoneNeighbours
