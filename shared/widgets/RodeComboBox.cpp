/*
 * Reports hover by signal; a leave counts only when cursorOutside() confirms it, and closing the
 * list repeats the test because the pointer may have left meanwhile.
 */
#include "widgets/RodeComboBox.h"

#include "widgets/HoverRule.h"

using hoverrule::cursorOutside;

RodeComboBox::RodeComboBox(QWidget *parent)
    : QComboBox(parent)
{
}

void RodeComboBox::enterEvent(QEvent *)
{
    emit sigMouseHoverEnterChanged(true);
}

void RodeComboBox::leaveEvent(QEvent *)
{
    if (cursorOutside(this))
        emit sigMouseHoverEnterChanged(false);
}

void RodeComboBox::hidePopup()
{
    if (cursorOutside(this))
        emit sigMouseHoverEnterChanged(false);
    QComboBox::hidePopup();
}
