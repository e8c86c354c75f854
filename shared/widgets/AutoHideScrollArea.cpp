/*
 * Switches the vertical bar's policy on mouse enter, leave and hide; the horizontal bar stays off
 * throughout.
 */
#include "widgets/AutoHideScrollArea.h"

AutoHideScrollArea::AutoHideScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void AutoHideScrollArea::enterEvent(QEvent *event)
{
    QScrollArea::enterEvent(event);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void AutoHideScrollArea::leaveEvent(QEvent *event)
{
    QScrollArea::leaveEvent(event);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void AutoHideScrollArea::hideEvent(QHideEvent *event)
{
    // Hiding resets the bar as leaving does, so the area reappears without it until the next enter
    // event.
    QScrollArea::hideEvent(event);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}
