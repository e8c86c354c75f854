#pragma once

#include "widgets/FlowLayoutBase.h"

#include <QSize>

namespace Ziroza {

// The phone window's flow layout: rows, or columns filled from the left or
// the right edge, a count of items per line that sizes the hint, and an
// optional size every item is given. Hidden widgets take no room.
class FlowLayout : public FlowLayoutBase
{
public:
    enum Flow { RowFlow = 1, ColumnFlow = 2 };
    enum ColumnDirection { FromLeft = 0, FromRight = 1 };

    FlowLayout(QWidget *parent, int flow, int direction, int itemsPerLine, int margin, int hSpacing, int vSpacing);
    FlowLayout(int flow, int direction, int itemsPerLine, int margin, int hSpacing, int vSpacing);

    // Both sides positive: every item is treated as this size.
    void setItemSize(const QSize &size);

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    bool hasItemSize() const { return m_itemWidth > 0 && m_itemHeight > 0; }
    QList<QLayoutItem *> shownItems() const;
    // An item's size in the layout passes (the size hints use the widget's).
    QSize placedSize(QLayoutItem *item) const;
    void layoutRows(const QRect &rect);
    void layoutColumns(const QRect &rect);
    // Lines of the size hint: rows in row flow, columns in column flow.
    QSize lineHint(bool rows) const;

    int m_flow;
    int m_direction;
    int m_itemsPerLine;
    int m_itemWidth = -1;
    int m_itemHeight = -1;
};

} // namespace Ziroza
