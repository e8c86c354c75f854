#pragma once

class QMouseEvent;
class QWheelEvent;
class QWidget;

// Floating boxes over the picture pass the mouse on to the window under them:
// a copy of the event is posted to the target, at the same screen point.
void forwardMouseEvent(QWidget *from, QWidget *target, QMouseEvent *event);
// An exact copy, positions still relative to the box.
void forwardWheelEvent(QWidget *target, const QWheelEvent *event);
