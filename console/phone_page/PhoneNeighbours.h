#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class GroupInfo;
class ItemInfo;
struct PhoneSortOrder;

// The phones a phone window may switch to: its neighbours in the list and the
// choice of the next one, without widgets or the bus.
namespace PhoneNeighbours {

using Eligible = std::function<bool(const ItemInfo *)>;

// A phone a window may switch to: known, in normal operation, not helped
// remotely, clickable, and without a window of its own.
bool isEligible(const ItemInfo *item, const QStringList &runningUuids);

// With grouping the phones of the (last) group holding the uuid, in their
// order; without it every phone, stably sorted by the phone order.
QList<ItemInfo *> neighbourList(const QString &uuid, bool grouping, const QList<GroupInfo *> &groups,
                                const PhoneSortOrder &order);

// "offset<N>" moves N eligible phones on (wrapping, ineligible ones passed
// over); any other command names a phone of the list. Null when none.
ItemInfo *chooseNext(const QList<ItemInfo *> &list, const QString &uuid, const QString &command,
                     const Eligible &eligible);

} // namespace PhoneNeighbours
