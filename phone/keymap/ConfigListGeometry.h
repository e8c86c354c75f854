#pragma once

#include "keymap/DBItem.h"

#include <QList>
#include <QRect>

// Where the configuration list draws its row icons and where the pointer hits
// them, for a row rectangle at a display scale. Icons and areas run from the
// row's right edge leftwards: reload for a built-in row; delete (when
// deletable), then rename for an own row.
namespace ConfigListGeometry {

enum IconKind { Reload, Delete, Rename };

struct IconArea
{
    IconKind kind;
    QRect rect;
};

// The icons a row draws (reload only when modified, rename only when editable).
QList<IconArea> iconRects(const QRect &row, const DBItem &item, double scale);
// The areas the pointer is tested against, in testing order: every icon's
// square grown by T(3) on each side, the reload and rename areas also where
// no icon is drawn. marginAfter, when given, receives the right margin left of
// the last area: the row's name takes the pointer only left of it.
QList<IconArea> hitAreas(const QRect &row, const DBItem &item, double scale, int *marginAfter = nullptr);

} // namespace ConfigListGeometry
