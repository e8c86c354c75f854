#pragma once

#include "phone_page/PhoneSortOrder.h"

#include <QList>
#include <QString>

class GroupInfo;
class ItemInfo;

// What the phone page lists and previews, computed from the phone model's
// groups without widgets: the phone filter, the display copies of the groups,
// the phones the preview grid gets and the renewal counts.
namespace PhoneDisplayList {

struct Filter
{
    QString text;
    bool renewal = false;
    int leftdayWarning = 5;
};

// Days between two second counts, truncated toward zero.
qint64 daysBetween(qint64 from, qint64 to);

// Comma- or line-separated parts; a phone passes when any part occurs
// (case-sensitively) in its name or uuid, an empty part in every phone.
bool passes(const ItemInfo *item, const Filter &filter);

struct Options
{
    bool grouping = true;
    Filter filter;
    bool expandOnce = false;
    bool oneGroupExpanded = true;
    // The default group of the model, null when it has none.
    const GroupInfo *defaultGroup = nullptr;
    QString defaultGroupName;
};

// New display copies (owned by the caller) of the model's groups in their
// order: with grouping one copy per group holding its passing phones (copies
// left empty by the renewal filter are deleted later and dropped), without it
// one group of all passing phones sorted by the phone order.
QList<GroupInfo *> build(const QList<GroupInfo *> &modelGroups, const Options &options,
                         const PhoneSortOrder &order);

// The phones the preview grid gets for a preview mode.
QList<ItemInfo *> previewPhones(const QList<GroupInfo *> &display, int prevMode, bool renewalFilter,
                                const QString &currentGroupId);

struct RenewalCounts
{
    int expired = 0;
    int expireSoon = 0;
    int destroySoon = 0;
};

RenewalCounts countRenewal(const QList<GroupInfo *> &modelGroups, int leftdayWarning);

// The renewal notices' rich-text patterns (%1 the count, %2 and %4 colours,
// %3 the days), worded for those numbers: "1 expires in 1 day", "3 expire in
// 5 days".
QString expireSoonPattern(int count, int days);
QString destroySoonPattern(int count, int days);

} // namespace PhoneDisplayList
