/*
 * Turns vertical wheel movement into sideways steps of fixed size, and leaves the event to
 * QScrollArea while no horizontal bar is visible.
 */
#include "redeem/HorizontalScrollArea.h"

#include <QScrollBar>
#include <QWheelEvent>

void HorizontalScrollArea::wheelEvent(QWheelEvent *event)
{
    QScrollBar *bar = horizontalScrollBar();
    if (!bar || !bar->isVisible()) {
        QScrollArea::wheelEvent(event);
        return;
    }
    bar->setValue(bar->value() + (event->angleDelta().y() > 0 ? -40 : 40));
    event->accept();
}
