/*
 * Gives an item-based table a vertical scroll bar that follows the mouse, by changing its policy
 * in the enter, leave and hide handlers.
 */
#include "widgets/AutoHideScrollTableWidget.h"

AutoHideScrollTableWidget::AutoHideScrollTableWidget(QWidget *parent)
    : QTableWidget(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void AutoHideScrollTableWidget::enterEvent(QEvent *event)
{
    QTableWidget::enterEvent(event);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void AutoHideScrollTableWidget::leaveEvent(QEvent *event)
{
    QTableWidget::leaveEvent(event);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void AutoHideScrollTableWidget::hideEvent(QHideEvent *event)
{
    QTableWidget::hideEvent(event);
    // The table may be hidden with the mouse still over it; this returns it to the constructor's
    // state.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}
