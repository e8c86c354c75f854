/*
 * Places items one after another in rows or columns and starts a new line when the next item would
 * pass the edge of the rectangle. setGeometry picks the pass by m_flow, and sizeHint picks the
 * matching lineHint. The count of items per line shapes only the hint; the real breaks come from
 * the space given, so the hint must be large enough for that count to fit. Both sides use
 * shownItems(), so hidden widgets count in neither.
 */
#include "toolbar/FlowLayout.h"

#include <QWidget>

namespace Ziroza {

FlowLayout::FlowLayout(QWidget *parent, int flow, int direction, int itemsPerLine, int margin, int hSpacing,
                       int vSpacing)
    : FlowLayoutBase(parent, hSpacing, vSpacing)
    , m_flow(flow)
    , m_direction(direction)
    , m_itemsPerLine(itemsPerLine)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::FlowLayout(int flow, int direction, int itemsPerLine, int margin, int hSpacing, int vSpacing)
    : FlowLayout(nullptr, flow, direction, itemsPerLine, margin, hSpacing, vSpacing)
{
}

// Only stores the size; it shows at the next layout pass. Unless both sides are positive, items
// keep their own sizes.
void FlowLayout::setItemSize(const QSize &size)
{
    m_itemWidth = size.width();
    m_itemHeight = size.height();
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

// The hint depends on the items per line and not on the width, so a parent layout should go by
// sizeHint().
bool FlowLayout::hasHeightForWidth() const
{
    return false;
}

int FlowLayout::heightForWidth(int) const
{
    return 0;
}

QSize FlowLayout::sizeHint() const
{
    if (m_flow == RowFlow)
        return lineHint(true);
    if (m_flow == ColumnFlow)
        return lineHint(false);
    // An invalid size means no hint; setGeometry likewise places nothing for an unknown flow.
    return QSize(-1, -1);
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    if (m_flow == RowFlow)
        layoutRows(rect);
    else if (m_flow == ColumnFlow)
        layoutColumns(rect);
}

QSize FlowLayout::placedSize(QLayoutItem *item) const
{
    return hasItemSize() ? QSize(m_itemWidth, m_itemHeight) : item->sizeHint();
}

QList<QLayoutItem *> FlowLayout::shownItems() const
{
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : m_items) {
        const QWidget *widget = item->widget();
        // isHidden() is not the opposite of isVisible(): a widget whose window isn't on screen yet
        // can still count, so the hint can be worked out beforehand. Items without a widget are
        // kept.
        if (!widget || !widget->isHidden())
            shown << item;
    }
    return shown;
}

void FlowLayout::layoutRows(const QRect &rect)
{
    const QMargins m = contentsMargins();
    const int x0 = rect.x() + m.left();
    const int right = rect.x() + rect.width() - 1 - m.right();
    int x = x0;
    int y = rect.y() + m.top();
    int lineHeight = 0;
    for (QLayoutItem *item : shownItems()) {
        const QSize size = placedSize(item);
        const int sx = horizontalSpacingFor(item);
        const int sy = verticalSpacingFor(item);
        // lineHeight is 0 at the start of a line, so an item wider than the whole rectangle is
        // placed there instead of leaving an empty line. With items of 40, spacing 10 and a right
        // edge of 100, the second ends at 90 and the third (100 + 40) moves down.
        if (x + size.width() > right && lineHeight > 0) {
            y += lineHeight + sy;
            x = x0;
            lineHeight = 0;
        }
        item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + sx;
        lineHeight = qMax(lineHeight, size.height());
    }
}

void FlowLayout::layoutColumns(const QRect &rect)
{
    if (m_direction != FromLeft && m_direction != FromRight)
        return;
    const QMargins m = contentsMargins();
    const int y0 = rect.y() + m.top();
    const int bottom = rect.y() + rect.height() - 1 - m.bottom();
    // From the left, x is the column's left edge; from the right, its right edge.
    int x = m_direction == FromLeft ? rect.x() + m.left() : rect.x() + rect.width() - 1 - m.right();
    int y = y0;
    int columnWidth = 0;
    for (QLayoutItem *item : shownItems()) {
        const QSize size = placedSize(item);
        const int sx = horizontalSpacingFor(item);
        const int sy = verticalSpacingFor(item);
        if (y + size.height() > bottom && columnWidth > 0) {
            x += m_direction == FromLeft ? sx + columnWidth : -(sx + columnWidth);
            y = y0;
            columnWidth = 0;
        }
        // Column flow also fixes the widget itself to the size, which overwrites its minimum and
        // maximum; row flow only sets the geometry.
        if (hasItemSize()) {
            if (QWidget *widget = item->widget())
                widget->setFixedSize(m_itemWidth, m_itemHeight);
        }
        // From the right, with x at 199, an item 40 wide starts at 159; after spacing 10 the next
        // column has x at 149 and starts at 109.
        const int left = m_direction == FromLeft ? x : x - size.width();
        item->setGeometry(QRect(QPoint(left, y), size));
        y += size.height() + sy;
        columnWidth = qMax(columnWidth, size.width());
    }
}

QSize FlowLayout::lineHint(bool rows) const
{
    const QList<QLayoutItem *> shown = shownItems();
    // Fewer than one item per line would divide by zero; callers never ask it.
    const int perLine = qMax(1, m_itemsPerLine);
    // Rounds up, so a partly filled line counts: 7 items at 3 per line give 3 lines. No items give
    // 0 lines, and the hint is then just the margins plus 1.
    const int lines = (shown.size() + perLine - 1) / perLine;
    int longest = 0;  // the largest sum along a line
    int across = 0;   // the sum of the lines' thicknesses
    for (int line = 0; line < lines; ++line) {
        // Spacing goes between lines and not after the last. Five items of 40 by 20, two per row
        // with spacing 10, add up to 30 + 30 + 20 = 80 across and 90 along.
        const bool lastLine = line == lines - 1;
        const int first = line * perLine;
        const int end = qMin(first + perLine, shown.size());
        int along = 0;
        int thickness = 0;
        for (int i = first; i < end; ++i) {
            QLayoutItem *item = shown.at(i);
            QSize size(m_itemWidth, m_itemHeight);
            if (!hasItemSize())
                size = item->widget() ? item->widget()->sizeHint() : item->sizeHint();
            const int sx = horizontalSpacingFor(item);
            const int sy = verticalSpacingFor(item);
            const bool lastInLine = i == end - 1;
            if (rows) {
                along += size.width() + (lastInLine ? 0 : sx);
                thickness = qMax(thickness, size.height() + (lastLine ? 0 : sy));
            } else {
                along += size.height() + (lastInLine ? 0 : sy);
                thickness = qMax(thickness, size.width() + (lastLine ? 0 : sx));
            }
        }
        longest = qMax(longest, along);
        across += thickness;
    }
    const QMargins m = contentsMargins();
    // The extra 1 matches the break test in the layout passes, which compares with the last pixel
    // inside. Two items of 40 with spacing 10 need 90: at width 90 the edge is 89 and the second
    // would break, at 91 it is 90 and both fit.
    if (rows)
        return QSize(longest + m.left() + m.right() + 1, across + m.top() + m.bottom() + 1);
    return QSize(across + m.left() + m.right() + 1, longest + m.top() + m.bottom() + 1);
}

} // namespace Ziroza
