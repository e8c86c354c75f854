/*
 * Arranges items in rows and tells how high they get at a given width. heightForWidth and
 * setGeometry both run doLayout, one to measure and one to place, so the reported height and the
 * real rows agree.
 */
#include "widgets/FlowLayout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int margin, int hSpacing, int vSpacing)
    : FlowLayoutBase(parent, hSpacing, vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::FlowLayout(int margin, int hSpacing, int vSpacing)
    : FlowLayoutBase(nullptr, hSpacing, vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), true);
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

QSize FlowLayout::sizeHint() const
{
    int right = 0;
    int bottom = 0;
    // Measured from where the widgets are now, so the hint follows the last placement; items
    // without a widget do not count.
    for (QLayoutItem *item : m_items) {
        if (QWidget *widget = item->widget()) {
            right = qMax(right, widget->geometry().right() + 1);
            bottom = qMax(bottom, widget->geometry().bottom() + 1);
        }
    }
    const int margin = contentsMargins().left();
    return QSize(right + margin, bottom + margin);
}

int FlowLayout::doLayout(const QRect &rect, bool testOnly) const
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect area = rect.adjusted(left, top, -right, -bottom);
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;

    for (QLayoutItem *item : m_items) {
        const int spaceX = horizontalSpacingFor(item);
        const int spaceY = verticalSpacingFor(item);
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + spaceX;
        // The spacing after an item may pass the edge, the item may not. In an area 100 wide with
        // spacing 10 and items 40 wide, the second ends at 90 and stays, while the third would end
        // at 140 and starts a new row.
        if (nextX - spaceX > area.right() && lineHeight > 0) {
            x = area.x();
            y = y + lineHeight + spaceY;
            nextX = x + hint.width() + spaceX;
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // y already holds the top margin, so only the bottom one is added; without items the height is
    // just these two margins.
    return y + lineHeight - rect.y() + bottom;
}
