/*
 * Switches the vertical scroll bar's policy as the mouse enters and leaves the table, each time
 * after the base class has handled the event.
 */
#include "widgets/AutoHideScrollTableView.h"

AutoHideScrollTableView::AutoHideScrollTableView(QWidget *parent)
    : QTableView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void AutoHideScrollTableView::enterEvent(QEvent *event)
{
    QTableView::enterEvent(event);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void AutoHideScrollTableView::leaveEvent(QEvent *event)
{
    QTableView::leaveEvent(event);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void AutoHideScrollTableView::hideEvent(QHideEvent *event)
{
    QTableView::hideEvent(event);
    // Hiding resets the bar too, so the next show starts without it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}
