/*
 * Re-posts mouse and wheel events to another widget through the Qt event queue, so the target
 * handles them later, from the event loop.
 */
#include "input/EventForwarding.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

void forwardMouseEvent(QWidget *from, QWidget *target, QMouseEvent *event)
{
    // Accepted even without a target, so the event does not travel on to the box's parent.
    event->accept();
    if (!target)
        return;
    const QPoint local = target->mapFromGlobal(from->mapToGlobal(event->localPos().toPoint()));
    QCoreApplication::postEvent(target, new QMouseEvent(event->type(), local, event->screenPos(), event->button(),
                                                        event->buttons(), event->modifiers()));
}

void forwardWheelEvent(QWidget *target, const QWheelEvent *event)
{
    if (target)
        QCoreApplication::postEvent(target, new QWheelEvent(*event));
}
