#pragma once

#include <QVector>

// Which items of a one-row toolbar show their short form (a button's icon
// alone, a check box without its text) so that the row fits its width. An
// item goes short only when the row does not fit with its text; items go
// short in the order they are given, the first first, so the texts a user
// needs most are given last and kept longest.
class ToolbarFitPlan
{
public:
    struct Item
    {
        int fullWidth = 0;
        int shortWidth = 0;
    };

    // fixedWidth is everything in the row that never changes: margins,
    // spacing, switches, separators. When even the shortest row is wider
    // than available, every item is short.
    static QVector<bool> shortItems(int available, int fixedWidth, const QVector<Item> &items);
};
