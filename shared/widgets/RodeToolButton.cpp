/*
 * Combines the callers' wish and auto-hiding into one visibility, and filters hover events.
 */
#include "widgets/RodeToolButton.h"

RodeToolButton::RodeToolButton(QWidget *parent)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void RodeToolButton::setAutoHide(bool autoHide)
{
    m_autoHide = autoHide;
    QWidget::setVisible(autoHide ? false : m_ownVisible);
}

void RodeToolButton::setVisible(bool visible)
{
    m_ownVisible = visible;
    QWidget::setVisible(visible && !m_autoHide);
}

void RodeToolButton::enterEvent(QEvent *event)
{
    // Repeated enter events are dropped until a leave event resets the flag; the signals hand on
    // the event itself, valid only during the call.
    if (m_entered)
        return;
    m_entered = true;
    emit sigMouseEnter(event);
}

void RodeToolButton::leaveEvent(QEvent *event)
{
    m_entered = false;
    emit sigMouseLeave(event);
}
