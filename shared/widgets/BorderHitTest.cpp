/*
 * Maps a point to a border code, and such a code to a cursor shape. The grip is tried first; after
 * it the point is compared with a band on each side, and the last enabled match is the answer.
 */
#include "widgets/BorderHitTest.h"

#include "widgets/RodeBaseDialog.h"

int borderHitTest(const QPoint &pos, const QSize &size, double scale, const QList<int> &enabled,
                  const std::optional<QRect> &bottomRightGrip)
{
    // Compared by hand: QRect::contains would turn a grip lying past the edge around.
    if (bottomRightGrip && enabled.contains(HIT_BOTTOMRIGHT) && pos.x() >= bottomRightGrip->left()
        && pos.x() <= bottomRightGrip->right() && pos.y() >= bottomRightGrip->top()
        && pos.y() <= bottomRightGrip->bottom())
        return HIT_BOTTOMRIGHT;

    const int x = pos.x();
    const int y = pos.y();
    const int w = size.width();
    const int h = size.height();
    // At scale 1.5 the band is 6, so in a window 200 wide x from 0 to 5 is left and from 194 to
    // 199 is right.
    const double band = 4 * scale;
    const bool left = 0 <= x && x < band;
    const bool right = w - band <= x && x <= w - 1;
    const bool top = 0 <= y && y < band;
    const bool bottom = h - band <= y && y <= h - 1;

    // Order matters, as the loop keeps the last match: a corner point also hits two edges. If that
    // corner is not enabled, an enabled edge still answers, top or bottom before left or right.
    const struct {
        int code;
        bool hit;
    } tests[] = {
        {HIT_LEFT, left},
        {HIT_RIGHT, right},
        {HIT_TOP, top},
        {HIT_BOTTOM, bottom},
        {HIT_TOPLEFT, top && left},
        {HIT_TOPRIGHT, top && right},
        {HIT_BOTTOMLEFT, bottom && left},
        {HIT_BOTTOMRIGHT, !bottomRightGrip && bottom && right},
    };
    int code = HIT_NONE;
    for (const auto &test : tests) {
        if (test.hit && enabled.contains(test.code))
            code = test.code;
    }
    return code;
}

Qt::CursorShape borderCursorShape(int hitCode)
{
    switch (hitCode) {
    case HIT_LEFT:
    case HIT_RIGHT:
        return Qt::SizeHorCursor;
    case HIT_TOP:
    case HIT_BOTTOM:
        return Qt::SizeVerCursor;
    case HIT_TOPRIGHT:
    case HIT_BOTTOMLEFT:
        return Qt::SizeBDiagCursor;
    case HIT_TOPLEFT:
    case HIT_BOTTOMRIGHT:
        return Qt::SizeFDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}
