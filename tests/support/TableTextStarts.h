#pragma once

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QTableWidget>

// Where text begins as drawn in a record table: a column's title in its
// header section and a cell label's value under it, each from the column's
// left; and where a cell label's text ends.
namespace TableTextStarts {

// The first column of the area, from its left, that holds a pixel unlike the
// area's top left one; -1 when none does.
inline int firstInkColumn(const QImage &image, const QRect &area)
{
    const QRgb background = image.pixel(area.topLeft());
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (image.pixel(x, y) != background)
                return x - area.left();
        }
    }
    return -1;
}

inline int title(QHeaderView *header, int column)
{
    // The section's right and bottom lines are its border, not its text.
    const QRect section(header->sectionViewportPosition(column), 0, header->sectionSize(column) - 1,
                        header->height() - 1);
    return firstInkColumn(header->grab().toImage(), section);
}

// -1 when the cell holds no label or the label draws nothing.
inline int value(QTableWidget *table, int row, int column)
{
    auto *cell = qobject_cast<QLabel *>(table->cellWidget(row, column));
    if (!cell)
        return -1;
    const int ink = firstInkColumn(cell->grab().toImage(), cell->rect());
    return ink < 0 ? -1 : ink + cell->x() - table->columnViewportPosition(column);
}

// Where a left-aligned cell label's text ends as it is laid out, from the
// left of the table's viewport: past the label's own right edge when the
// label cuts it off. -1 when the cell holds no label.
inline int valueEnd(QTableWidget *table, int row, int column)
{
    auto *cell = qobject_cast<QLabel *>(table->cellWidget(row, column));
    if (!cell)
        return -1;
    return cell->x() + cell->contentsRect().left() + qMax(0, cell->indent())
        + cell->fontMetrics().horizontalAdvance(cell->text());
}

} // namespace TableTextStarts
