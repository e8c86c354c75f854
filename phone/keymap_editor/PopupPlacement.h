#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the editor's pop-ups open over the picture: each stays inside it, so
// none is cut by the window's title bar or edges and every control of it can
// be reached, wherever its item stands.
class PopupPlacement
{
public:
    // r moved as little as puts it inside room; a rectangle larger than room
    // keeps room's top or left edge, where its start can be read.
    static QRect keptInside(const QRect &r, const QRect &room);
    // The skill's cast-mode pop-up beside its setting button: right of it
    // while the window leaves room past it, else above the item, else below
    // it, and inside room in any case.
    static QPoint skillPopupPos(const QRect &button, const QSize &popup, int windowWidth, const QRect &room);
};
