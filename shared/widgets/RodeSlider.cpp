/*
 * Passes enter and leave events on as a hover signal; a leave counts only when cursorOutside
 * agrees.
 */
#include "widgets/RodeSlider.h"

#include "widgets/HoverRule.h"

using hoverrule::cursorOutside;

RodeSlider::RodeSlider(QWidget *parent)
    : QSlider(parent)
{
}

void RodeSlider::enterEvent(QEvent *)
{
    emit sigMouseHoverEnterChanged(true);
}

void RodeSlider::leaveEvent(QEvent *)
{
    if (cursorOutside(this))
        emit sigMouseHoverEnterChanged(false);
}
