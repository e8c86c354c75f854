/*
 * Sizes and tests a square around a centre, where the item's value is the range, half the side
 * length. The functions keep no state of their own: place sets the rectangle, and drag and rescale
 * store a new value before calling it with the old centre. cursorShape builds on onEdge.
 */
#include "keymap_editor/items/KmRangeSquare.h"

#include "common/WindowGeometryHelpers.h"
#include "keymap_editor/items/KmBaseMgr.h"

#include <cmath>

namespace {
// Far beyond any screen: keeps the square's side within int.
constexpr int kMaxRange = 1000000;
}

void KmRangeSquare::place(KmBaseItem *square, const QPoint &c, int range)
{
    if (!square)
        return;
    const int r = qBound(-kMaxRange, range, kMaxRange);
    // Range 10 around x 100 gives left 91 and width 20, so right is 110 and the middle, rounded
    // down, is 100 again.
    square->setRect(QRect(c.x() - (2 * r - 1) / 2, c.y() - (2 * r - 1) / 2, 2 * r, 2 * r));
}

void KmRangeSquare::drag(KmBaseItem *square, const QPoint &p)
{
    if (!square)
        return;
    const QPoint c = KmBaseMgr::rectCenter(square->rect());
    const double d = std::ceil(maxAxisDistance(p, c));
    const int range = int(qBound(double(kMinRange), d, double(kMaxRange)));
    square->setValue(range);
    place(square, c, range);
}

void KmRangeSquare::rescale(KmBaseItem *square, int oldWidth, int newWidth)
{
    if (!square || oldWidth <= 0)
        return;
    // Range 70 with the width going from 800 to 1600 becomes 140; the lower bound here is 1, not
    // kMinRange.
    const int r = qBound(1, KmBaseMgr::nearest(square->value().toDouble() * newWidth / oldWidth), kMaxRange);
    square->setValue(r);
    place(square, KmBaseMgr::rectCenter(square->rect()), r);
}

bool KmRangeSquare::onEdge(const KmBaseItem *square, const QPoint &p)
{
    if (!square)
        return false;
    const QRect r = square->rect();
    // The edge band grows with the range: 70 gives 4.5, rounded up to 5. Points outside the square
    // count as edge too.
    const int t = int(std::ceil(qBound(-1e6, double(square->value().toFloat()) * 4.5 / 70.0, 1e6)));
    return !(r.left() + t < p.x() && p.x() < r.right() - t && r.top() + t < p.y() && p.y() < r.bottom() - t);
}

int KmRangeSquare::cursorShape(const KmBaseItem *square, const QPoint &p)
{
    if (!onEdge(square, p))
        return -1;
    const QPoint c = KmBaseMgr::rectCenter(square->rect());
    const int dx = p.x() - c.x();
    const int dy = p.y() - c.y();
    // For range 70 the corners begin above 134: an offset of (69, 68) sums to 137 and has equal
    // signs, so it gets SizeFDiagCursor, while (69, 10) gets the horizontal one.
    const long long corner = 2LL * square->value().toInt() - 6;
    if (std::abs(dx) + std::abs(dy) > corner)
        return dx * double(dy) > 0 ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    return std::abs(dy) < std::abs(dx) + 3 ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}
