/*
 * Computes the window rectangle while a border is dragged, keeping the picture's aspect, and
 * offers a few small geometry helpers. aspectResizeRect applies the drag, the minimum size and the
 * aspect in that order, then moves the corner so that the opposite border stays.
 * aspectResizeRectWithin calls it repeatedly to find the longest drag that fits.
 */
#include "common/WindowGeometryHelpers.h"

#include "platform/WindowStacking.h"

#include <QtMath>

QRect aspectResizeRect(const AspectResizeInput &in, int dx, int dy, int hitCode, const QRect &start)
{
    const bool upright = in.rotation == 0 || in.rotation == 180;
    const double ratio = upright ? double(in.phoneWidth) / in.phoneHeight : double(in.phoneHeight) / in.phoneWidth;
    const int X = in.toolbarWidth;
    const int T = in.titleHeight;

    int w = start.width();
    int h = start.height();
    // For these codes the right border follows the mouse, so the width grows with dx; for the
    // others it shrinks.
    switch (hitCode) {
    case 11: case 14: case 15: case 17:
        w += dx;
        break;
    default:
        w -= dx;
        break;
    }
    switch (hitCode) {
    case 15: case 16: case 17:
        h += dy;
        break;
    default:
        h -= dy;
        break;
    }

    // Leaves the picture at least 160 wide beside the toolbar and the 2 frame pixels: 204 for a
    // toolbar of 42.
    if (w <= X + 161)
        w = X + 162;
    const double minimumHeight = 160 / ratio + 2 + T;
    if (minimumHeight > h)
        h = int(minimumHeight);

    const int side = in.toolbarHidden ? 0 : X;
    // The height leads for 12 and 15, the width otherwise; the other side is recomputed, which
    // discards its own drag. With the default sizes a width of 404 leaves 360 for the picture, and
    // 360 / 0.5625 + 33 gives a height of 673.
    if (hitCode == 12 || hitCode == 15) {
        const int ph = h - 2 - T;
        w = int(ph * ratio + 2 + side);
    } else {
        const int pw = w - 2 - side;
        h = int(pw / ratio + 2 + T);
    }

    const int startRight = start.x() + start.width() - 1;
    const int startBottom = start.y() + start.height() - 1;
    int left = start.x();
    int top = start.y();
    // Done after the size is final, since the aspect step may have changed both sides.
    switch (hitCode) {
    case 10: case 16:
        left = startRight - w + 1;
        break;
    case 12: case 14:
        top = startBottom - h + 1;
        break;
    case 13:
        left = startRight - w + 1;
        top = startBottom - h + 1;
        break;
    default:
        break;
    }
    return QRect(left, top, w, h);
}

QRect aspectResizeRectWithin(const AspectResizeInput &in, int dx, int dy, int hitCode, const QRect &start,
                             const QRect &area)
{
    const QRect rect = aspectResizeRect(in, dx, dy, hitCode, start);
    if (area.isEmpty())
        return rect;
    const QRect room = area.united(start);
    const auto fits = [&room](const QRect &r) { return room.contains(r); };
    if (fits(rect))
        return rect;
    // The size follows the drag along the one axis that leads, and grows with
    // it: the largest part of the drag that fits.
    const bool vertical = hitCode == 12 || hitCode == 15;
    const auto draggedBy = [&](int part) {
        return aspectResizeRect(in, vertical ? 0 : part, vertical ? part : 0, hitCode, start);
    };
    // A height off the aspect (the picture's rounding) is put right by any
    // drag; where even that leaves the area, the window stays as it is.
    if (!fits(draggedBy(0)))
        return start;
    // Bisection: fitting always fits and failing never does, until they are 1 apart. For a drag of
    // 100 with room for 30 it tries 50, 25, 37, 31, 28, 29 and 30. Negative drags work the same
    // way.
    int fitting = 0;
    int failing = vertical ? dy : dx;
    while (qAbs(failing - fitting) > 1) {
        const int middle = fitting + (failing - fitting) / 2;
        if (fits(draggedBy(middle)))
            fitting = middle;
        else
            failing = middle;
    }
    return draggedBy(fitting);
}

int midpoint(int a, int b)
{
    return int((a + b) * 0.5);
}

double maxAxisDistance(QPointF a, QPointF b)
{
    return qMax(qAbs(b.x() - a.x()), qAbs(b.y() - a.y()));
}

void setWindowTopMost(QWidget *window)
{
    if (window)
        WindowStacking::instance()->setTopMost(window, true);
}
