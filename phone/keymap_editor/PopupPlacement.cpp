#include "keymap_editor/PopupPlacement.h"


QRect PopupPlacement::keptInside(const QRect &r, const QRect &room)
{
    QRect placed = r;
    if (placed.right() > room.right())
        placed.moveRight(room.right());
    if (placed.left() < room.left())
        placed.moveLeft(room.left());
    if (placed.bottom() > room.bottom())
        placed.moveBottom(room.bottom());
    if (placed.top() < room.top())
        placed.moveTop(room.top());
    return placed;
}

QPoint PopupPlacement::skillPopupPos(const QRect &button, const QSize &popup, int windowWidth, const QRect &room)
{
    const int p = popup.width();
    const int q = popup.height();
    // Right of the button while the window leaves room past it: near the
    // picture's top or bottom it slides along the button's side.
    if (button.right() + p + 60 <= windowWidth - 1)
        return keptInside(QRect(QPoint(button.right() + 10, button.bottom() - q + 2), popup), room).topLeft();
    // Else above the item, or below the button where the picture has no room above.
    const QRect above(QPoint(button.right() - p, button.bottom() - q - 75), popup);
    if (room.contains(above))
        return above.topLeft();
    const QRect below(QPoint(button.right() - p, button.bottom() + 10), popup);
    if (room.contains(below))
        return below.topLeft();
    return keptInside(above, room).topLeft();
}
