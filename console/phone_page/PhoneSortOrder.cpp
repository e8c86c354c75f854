/*
 * Compares phones and groups for sorting and packs the chosen column and directions into one
 * integer for the configuration. orders[0] is the direction for groups and orders[1] to orders[3]
 * those for the phone columns, while column picks the key that lessPhone() compares.
 */
#include "phone_page/PhoneSortOrder.h"

#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "pinyin/ChineseLetterHelper.h"

namespace {
template<typename Key> bool ordered(const Key &a, const Key &b, int order)
{
    // Descending swaps the operands instead of negating the result, so equal keys still give
    // false, as the sort algorithms require.
    return order == Qt::DescendingOrder ? b < a : a < b;
}

QString sortName(const GroupInfo *group)
{
    return group->isdefault ? PhoneManager::defaultGroupName() : group->groupname.toLower();
}
} // namespace

bool PhoneSortOrder::lessPhone(const ItemInfo *a, const ItemInfo *b) const
{
    // Expired phones come last whatever the column or direction.
    if (a->isExpired() != b->isExpired())
        return b->isExpired();
    switch (column) {
    // Column 0 sorts phones by name with the direction of column 1, since orders[0] is used for
    // groups.
    case 0:
    case 1:
        return ordered(a->nametag.toLower(), b->nametag.toLower(), orders[1]);
    case 2:
        return ordered(a->module_tag, b->module_tag, orders[2]);
    case 3:
        return ordered(a->endtime, b->endtime, orders[3]);
    default:
        // Any other column falls back to the uuid, ascending regardless of the directions.
        return a->guestuuid < b->guestuuid;
    }
}

bool PhoneSortOrder::lessGroup(const GroupInfo *a, const GroupInfo *b) const
{
    const bool desc = orders[0] == Qt::DescendingOrder;
    const QString nameA = sortName(a);
    const QString nameB = sortName(b);
    const int n = qMin(nameA.size(), nameB.size());
    for (int i = 0; i < n; ++i) {
        const QChar ca = nameA.at(i);
        const QChar cb = nameB.at(i);
        const QString pa = ChineseLetterHelper::GetPinyins(QString(ca)).toLower();
        const QString pb = ChineseLetterHelper::GetPinyins(QString(cb)).toLower();
        // In ascending order a character without pinyin comes before one that has it.
        if (!pa.isEmpty() && pb.isEmpty())
            return desc;
        if (pa.isEmpty() && !pb.isEmpty())
            return !desc;
        // Different characters with the same pinyin count as equal here, and the next position
        // decides.
        if (!pa.isEmpty() && pa != pb)
            return desc ? pb < pa : pa < pb;
        if (pa.isEmpty() && ca != cb)
            return desc ? QString(cb) < QString(ca) : QString(ca) < QString(cb);
    }
    // All shared positions were equal, so the shorter name comes first when ascending.
    return desc ? nameB.size() < nameA.size() : nameA.size() < nameB.size();
}

int PhoneSortOrder::toConfigValue() const
{
    // Each value takes one decimal digit, which works because the Qt orders are 0 and 1: column 1
    // with only orders[1] descending gives 101.
    return orders[3] * 10000 + orders[2] * 1000 + orders[1] * 100 + orders[0] * 10 + column;
}

PhoneSortOrder PhoneSortOrder::fromConfigValue(int value)
{
    PhoneSortOrder order;
    // The digits are read back from the right, so 101 gives column 1 and orders[1] = 1, with the
    // others 0.
    order.column = value % 10;
    order.orders[0] = value / 10 % 10;
    order.orders[1] = value / 100 % 10;
    order.orders[2] = value / 1000 % 10;
    order.orders[3] = value / 10000;
    return order;
}

int PhoneSortOrder::expectedOrder(int col) const
{
    if (col >= 0 && col <= 3)
        return orders[col];
    // Columns outside 0 to 3 take the direction of the name column.
    return orders[1];
}
