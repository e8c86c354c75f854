/*
 * Turns enter and leave events into one hover signal, sending false only when cursorOutside
 * confirms the leave.
 */
#include "widgets/RodeLineEdit.h"

#include "widgets/HoverRule.h"

using hoverrule::cursorOutside;

RodeLineEdit::RodeLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void RodeLineEdit::enterEvent(QEvent *)
{
    emit sigMouseHoverEnterChanged(true);
}

void RodeLineEdit::leaveEvent(QEvent *)
{
    if (cursorOutside(this))
        emit sigMouseHoverEnterChanged(false);
}
