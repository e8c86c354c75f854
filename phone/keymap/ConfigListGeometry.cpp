/*
 * Turns a row rectangle and its item into icon squares and the larger pointer areas around them.
 * Both functions move a right margin leftwards by the same step, so a change of spacing in one
 * must be made in the other.
 */
#include "keymap/ConfigListGeometry.h"

namespace ConfigListGeometry {

namespace {

int scaled(int k, double scale)
{
    return int(k * scale);
}

QRect square(const QRect &row, int margin, int side)
{
    // A row at 0, 0 of 200 by 30 with margin 10 and side 12 gives x 178, y 9.
    return QRect(row.x() + row.width() - margin - side, row.y() + (row.height() - side) / 2, side, side);
}

} // namespace

QList<IconArea> iconRects(const QRect &row, const DBItem &item, double scale)
{
    const int side = scaled(12, scale);
    int margin = scaled(10, scale);
    QList<IconArea> icons;
    auto place = [&](IconKind kind) {
        icons.append({kind, square(row, margin, side)});
        margin = int(margin + side + 7 * scale);
    };
    if (item.origin == 1) {
        if (item.modified)
            place(Reload);
    } else if (item.origin == 0) {
        if (item.deletable)
            place(Delete);
        if (item.editable)
            place(Rename);
    }
    return icons;
}

QList<IconArea> hitAreas(const QRect &row, const DBItem &item, double scale, int *marginAfter)
{
    const int pad = scaled(3, scale);
    const int side = scaled(12, scale);
    const int area = side + 2 * pad;
    int margin = scaled(10, scale) - pad;
    QList<IconArea> areas;
    auto place = [&](IconKind kind) {
        // Right edge at x + w - margin - 1: the icon's square grown by pad.
        areas.append({kind, square(row, margin, area)});
        // Steps by side, not by area, to keep pace with iconRects: at scale 1 in a row 200 wide,
        // areas start at x 175 and 156, 3 left of the icons at 178 and 159.
        margin = int(margin + side + 7 * scale);
    };
    if (item.origin == 1) {
        place(Reload);
    } else if (item.origin == 0) {
        if (item.deletable)
            place(Delete);
        place(Rename);
    }
    if (marginAfter)
        *marginAfter = margin;
    return areas;
}

} // namespace ConfigListGeometry
