#pragma once

#include <QPoint>
#include <QRect>

class KmBaseItem;

// The resizable square around a pad whose half side is its range; the WASD
// pad and the GPS item share it.
namespace KmRangeSquare {
constexpr int kMinRange = 70;
// The square of side 2 × range around c.
void place(KmBaseItem *square, const QPoint &c, int range);
// The range a drag to p gives: the larger axis distance from the centre,
// rounded up, at least kMinRange; the square is laid out again.
void drag(KmBaseItem *square, const QPoint &p);
// The picture's width went from oldWidth to newWidth: the range follows it,
// the square keeps its centre.
void rescale(KmBaseItem *square, int oldWidth, int newWidth);
// p lies on the edge band (or beyond the square).
bool onEdge(const KmBaseItem *square, const QPoint &p);
// The resize cursor for p; -1 off the edge.
int cursorShape(const KmBaseItem *square, const QPoint &p);
} // namespace KmRangeSquare
