/*
 * Lets the vertical bar appear as needed from mouse enter until leave or hide, and keeps the
 * horizontal bar off.
 */
#include "widgets/AutoHideScrollListView.h"

AutoHideScrollListView::AutoHideScrollListView(QWidget *parent)
    : QListView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void AutoHideScrollListView::enterEvent(QEvent *event)
{
    QListView::enterEvent(event);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void AutoHideScrollListView::leaveEvent(QEvent *event)
{
    QListView::leaveEvent(event);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void AutoHideScrollListView::hideEvent(QHideEvent *event)
{
    // The view may be hidden under the mouse; the reset makes it start without a bar when shown
    // again.
    QListView::hideEvent(event);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}
