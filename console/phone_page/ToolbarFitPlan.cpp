#include "phone_page/ToolbarFitPlan.h"

#include <QtGlobal>

QVector<bool> ToolbarFitPlan::shortItems(int available, int fixedWidth, const QVector<Item> &items)
{
    QVector<bool> result(items.size(), false);
    int width = fixedWidth;
    for (const Item &item : items)
        width += item.fullWidth;
    for (int i = 0; i < items.size() && width > available; ++i) {
        // A short form never wider than the full one: an item with no room to
        // gain stays as it is.
        const int gain = items.at(i).fullWidth - qMin(items.at(i).shortWidth, items.at(i).fullWidth);
        if (gain <= 0)
            continue;
        result[i] = true;
        width -= gain;
    }
    return result;
}
