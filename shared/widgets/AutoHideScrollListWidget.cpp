/*
 * Ties the vertical bar to the mouse: allowed on enter if the items need it, off again on leave or
 * hide.
 */
#include "widgets/AutoHideScrollListWidget.h"

AutoHideScrollListWidget::AutoHideScrollListWidget(QWidget *parent)
    : QListWidget(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void AutoHideScrollListWidget::enterEvent(QEvent *event)
{
    QListWidget::enterEvent(event);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void AutoHideScrollListWidget::leaveEvent(QEvent *event)
{
    QListWidget::leaveEvent(event);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void AutoHideScrollListWidget::hideEvent(QHideEvent *event)
{
    // Hiding counts as leaving, so a list hidden under the mouse does not come back with its bar
    // on.
    QListWidget::hideEvent(event);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}
