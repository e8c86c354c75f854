/*
 * Announces presses on the top edge and the end of any press, and paints the bar through the
 * style. Presses and moves also go to the QWidget handlers, which ignore them, so they reach the
 * parent widget.
 */
#include "widgets/RodeTitleWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

RodeTitleWidget::RodeTitleWidget(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
}

bool RodeTitleWidget::isDraggable() const
{
    return m_draggable;
}

void RodeTitleWidget::setDraggable(bool draggable)
{
    m_draggable = draggable;
}

bool RodeTitleWidget::isDragAreaTriggered(const QPoint &pos) const
{
    // Rows 0 to 2 match; y = 3 is already outside.
    return QRect(0, 0, width(), 3).contains(pos);
}

void RodeTitleWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_draggable) {
        m_pressed = true;
        if (isDragAreaTriggered(event->pos())) {
            emit sigDragBegin();
            m_dragAreaPressed = true;
            m_pressGlobalPos = event->screenPos().toPoint();
        } else {
            m_dragAreaPressed = false;
        }
    }
    QWidget::mousePressEvent(event);
}

void RodeTitleWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Sent for a release of any button, whether or not the bar is draggable.
    emit sigSetFocus();
    m_pressed = false;
    m_dragAreaPressed = false;
    QWidget::mouseReleaseEvent(event);
}

void RodeTitleWidget::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
}

void RodeTitleWidget::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A plain QWidget subclass shows a style sheet background only if it draws this primitive
    // itself.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
