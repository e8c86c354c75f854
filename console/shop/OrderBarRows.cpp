/*
 * Switches a bar between one row and two as its width or the least widths of its halves change.
 * The event filter sits on the bar and on both halves and leads to update(), which compares the
 * room with the two widths and touches the layout only when the row count differs.
 */
#include "shop/OrderBarRows.h"

#include <QBoxLayout>
#include <QEvent>
#include <QWidget>

OrderBarRows::OrderBarRows(QWidget *bar, QBoxLayout *layout, QWidget *first, QWidget *second, int oneRowHeight,
                           int twoRowsHeight)
    : QObject(bar)
    , m_bar(bar)
    , m_layout(layout)
    , m_first(first)
    , m_second(second)
    , m_oneRowHeight(oneRowHeight)
    , m_twoRowsHeight(twoRowsHeight)
{
    m_bar->setFixedHeight(m_oneRowHeight);
    m_bar->installEventFilter(this);
    // A half asks for a new layout when a control in it is shown, hidden or
    // given another text: its least width may have changed.
    m_first->installEventFilter(this);
    m_second->installEventFilter(this);
}

int OrderBarRows::rowsFor(int room, int firstWidth, int secondWidth)
{
    // An exact fit still counts as one row: 300 and 200 give 1 in a room of 500 and 2 in a room of
    // 499.
    return firstWidth + secondWidth <= room ? 1 : 2;
}

bool OrderBarRows::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_bar && event->type() == QEvent::Resize)
        || (watched != m_bar && event->type() == QEvent::LayoutRequest))
        update();
    return QObject::eventFilter(watched, event);
}

void OrderBarRows::update()
{
    const QMargins margins = m_layout->contentsMargins();
    const int room = m_bar->width() - margins.left() - margins.right();
    const int rows = rowsFor(room, m_first->minimumSizeHint().width(), m_second->minimumSizeHint().width());
    if (rows == m_rows)
        return;
    // Stored before the height changes: the new height resizes the bar, which leads back here
    // through the filter.
    m_rows = rows;
    m_layout->setDirection(rows == 1 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_bar->setFixedHeight(rows == 1 ? m_oneRowHeight : m_twoRowsHeight);
}
