/*
 * Filters the model's phones into display groups, picks the preview's phones from those groups and
 * counts phones close to expiry. build() runs passes() on the phones and its result is what
 * previewPhones() takes, while countRenewal() reads the model's groups directly and ignores the
 * filter. The groups in the display are new objects, but the phones in them are the model's own
 * pointers, so a flag changed through the display changes the model's phone.
 */
#include "phone_page/PhoneDisplayList.h"

#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace PhoneDisplayList {

qint64 daysBetween(qint64 from, qint64 to)
{
    // 86399 seconds give 0 and so do -86399, so a moment less than a day past still counts as 0
    // days.
    return (to - from) / 86400;
}

bool passes(const ItemInfo *item, const Filter &filter)
{
    if (filter.text.isEmpty() && !filter.renewal)
        return true;
    // A negative leftdayWarning switches the day limit off. With 5, a phone with 432000 seconds
    // left has 5 days and is dropped, one with 431999 has 4 and goes on to the text test.
    if (filter.renewal && filter.leftdayWarning >= 0
        && daysBetween(item->currenttime, item->endtime) >= filter.leftdayWarning)
        return false;
    static const QRegularExpression separators(QStringLiteral("[,\r\n]+"));
    // With the renewal filter on and no text, the split yields one empty part, which every name
    // contains, so the day limit alone decides.
    const QStringList parts = filter.text.split(separators);
    for (const QString &part : parts) {
        if (item->nametag.contains(part) || item->guestuuid.contains(part))
            return true;
    }
    return false;
}

namespace {
GroupInfo *copyOf(const GroupInfo *group)
{
    // The phones and the expanded flag are not copied here; build() sets both on the copy.
    auto *copy = new GroupInfo;
    copy->groupid = group->groupid;
    copy->groupname = group->groupname;
    copy->isdefault = group->isdefault;
    copy->hovered = group->hovered;
    copy->editHovered = group->editHovered;
    copy->highlighted = group->highlighted;
    return copy;
}
} // namespace

QList<GroupInfo *> build(const QList<GroupInfo *> &modelGroups, const Options &options,
                         const PhoneSortOrder &order)
{
    QList<GroupInfo *> display;
    const bool openAll = options.expandOnce && options.filter.renewal;
    if (options.grouping) {
        for (const GroupInfo *group : modelGroups) {
            GroupInfo *copy = copyOf(group);
            copy->expanded = openAll || group->expanded;
            for (ItemInfo *item : group->phones) {
                if (passes(item, options.filter))
                    copy->phones.append(item);
            }
            // Only the renewal filter drops empty groups; under a plain text filter a group
            // without matches stays in the list with no phones.
            if (options.filter.renewal && copy->phones.isEmpty())
                copy->deleteLater();
            else
                display.append(copy);
        }
        return display;
    }
    // An empty model gives an empty list, but a model whose phones all fail the filter still gives
    // the one group below, without phones.
    if (modelGroups.isEmpty())
        return display;
    auto *all = new GroupInfo;
    all->groupid = options.defaultGroup ? options.defaultGroup->groupid : QStringLiteral("0");
    all->groupname = options.defaultGroupName;
    all->isdefault = true;
    all->highlighted = true;
    all->expanded = openAll || options.oneGroupExpanded;
    for (const GroupInfo *group : modelGroups) {
        for (ItemInfo *item : group->phones) {
            if (passes(item, options.filter))
                all->phones.append(item);
        }
    }
    // The sort works on the copy's own list, so the model keeps its order, and phones that compare
    // equal stay in model order from one rebuild to the next.
    std::stable_sort(all->phones.begin(), all->phones.end(),
                     [&order](const ItemInfo *a, const ItemInfo *b) { return order.lessPhone(a, b); });
    display.append(all);
    return display;
}

QList<ItemInfo *> previewPhones(const QList<GroupInfo *> &display, int prevMode, bool renewalFilter,
                                const QString &currentGroupId)
{
    QList<ItemInfo *> phones;
    for (const GroupInfo *group : display) {
        // Mode 1 and the renewal filter look at all displayed groups, other cases only at the
        // current one. Without grouping the single group carries the default group's id, so
        // currentGroupId has to match that id.
        const bool inScope = prevMode == 1 || renewalFilter || group->groupid == currentGroupId;
        if (!inScope)
            continue;
        for (ItemInfo *item : group->phones) {
            // Mode 0 takes phones whether selected or not; other modes take selected ones only.
            if (prevMode == 0 || item->isSelected())
                phones.append(item);
        }
    }
    return phones;
}

RenewalCounts countRenewal(const QList<GroupInfo *> &modelGroups, int leftdayWarning)
{
    RenewalCounts counts;
    for (const GroupInfo *group : modelGroups) {
        for (const ItemInfo *item : group->phones) {
            // An expired phone is measured against its destroy time and any other against its end
            // time, so no phone adds to both destroySoon and expireSoon; destroySoon is a part of
            // expired.
            if (item->isExpired()) {
                ++counts.expired;
                if (daysBetween(item->currenttime, item->guest_storage_destroy_time) < leftdayWarning)
                    ++counts.destroySoon;
            } else if (daysBetween(item->currenttime, item->endtime) < leftdayWarning) {
                ++counts.expireSoon;
            }
        }
    }
    return counts;
}

namespace {
// The days keep their place for the notice to fill; only their word follows
// their number.
QString noticeWithDays(QString pattern, int days)
{
    return pattern.replace(QLatin1String("%3"),
                           QCoreApplication::translate("DuvurAvoriveWidget", "Lb_DaysCount", nullptr, days));
}
} // namespace

QString expireSoonPattern(int count, int days)
{
    // One translate() call can choose a plural form for one number only, so the count is worded
    // here and the days separately in noticeWithDays().
    return noticeWithDays(QCoreApplication::translate("DuvurAvoriveWidget", "Lb_ExpiredInDays", nullptr, count), days);
}

QString destroySoonPattern(int count, int days)
{
    return noticeWithDays(QCoreApplication::translate("DuvurAvoriveWidget", "Lb_DestoryInSevenDays", nullptr, count), days);
}

} // namespace PhoneDisplayList
