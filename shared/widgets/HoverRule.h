#pragma once

#include <QCursor>
#include <QWidget>

// Internal to the widget kit's sources.
namespace hoverrule {
// A leave into a child, with the cursor still inside the widget, is no leave.
inline bool cursorOutside(const QWidget *widget)
{
    const QPoint local = widget->mapFromGlobal(QCursor::pos());
    return !QRect(0, 0, widget->width(), widget->height()).contains(local);
}
} // namespace hoverrule
