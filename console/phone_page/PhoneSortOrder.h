#pragma once

#include <Qt>

class GroupInfo;
class ItemInfo;

// The sort state of the phone list: the sort column and one order per column
// (Qt::SortOrder values), saved in config.ini as a five-digit number.
struct PhoneSortOrder
{
    int column = 1;
    int orders[4] = { 0, 0, 0, 0 };

    // True when a goes before b. Expired phones go last in either order.
    bool lessPhone(const ItemInfo *a, const ItemInfo *b) const;
    // Group names by pinyin (a character without pinyin before one with it),
    // the default group under the model's default-group name.
    bool lessGroup(const GroupInfo *a, const GroupInfo *b) const;

    // order3 x 10000 + order2 x 1000 + order1 x 100 + order0 x 10 + column.
    int toConfigValue() const;
    static PhoneSortOrder fromConfigValue(int value);
    // The order that the saved state expects for a column.
    int expectedOrder(int column) const;
};
