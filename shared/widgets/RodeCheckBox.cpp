/*
 * Reports hover by signal; a leave event counts only when cursorOutside() confirms that the
 * pointer is outside.
 */
#include "widgets/RodeCheckBox.h"

#include "widgets/HoverRule.h"

using hoverrule::cursorOutside;

RodeCheckBox::RodeCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
}

void RodeCheckBox::enterEvent(QEvent *)
{
    emit sigMouseHoverEnterChanged(true);
}

void RodeCheckBox::leaveEvent(QEvent *)
{
    if (cursorOutside(this))
        emit sigMouseHoverEnterChanged(false);
}
