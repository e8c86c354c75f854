/*
 * Reports hover through one signal: true on every enter event, false on a leave that cursorOutside
 * confirms.
 */
#include "widgets/RodeRadioButton.h"

#include "widgets/HoverRule.h"

using hoverrule::cursorOutside;

RodeRadioButton::RodeRadioButton(QWidget *parent)
    : QRadioButton(parent)
{
}

void RodeRadioButton::enterEvent(QEvent *)
{
    emit sigMouseHoverEnterChanged(true);
}

void RodeRadioButton::leaveEvent(QEvent *)
{
    if (cursorOutside(this))
        emit sigMouseHoverEnterChanged(false);
}
