#include "widgets/RodeLabel.h"

#include "widgets/HoverRule.h"

using hoverrule::cursorOutside;

#include <QMouseEvent>
#include <QTimer>

RodeLabel::RodeLabel(QWidget *parent)
    : QLabel(parent)
{
}

RodeLabel::RodeLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
}

void RodeLabel::setAutoHide(bool autoHide)
{
    m_autoHide = autoHide;
    QWidget::setVisible(autoHide ? false : m_ownVisible);
}

void RodeLabel::setVisible(bool visible)
{
    m_ownVisible = visible;
    QWidget::setVisible(visible && !m_autoHide);
}

void RodeLabel::enterEvent(QEvent *)
{
    emit sigMouseHoverEnterChanged(true);
}

void RodeLabel::leaveEvent(QEvent *)
{
    if (cursorOutside(this))
        emit sigMouseHoverEnterChanged(false);
}

void RodeLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_moved = false;
        m_pressGlobalPos = mapToGlobal(event->localPos().toPoint());
    }
    QLabel::mousePressEvent(event);
}

void RodeLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && (event->globalPos() - m_pressGlobalPos).manhattanLength() > 1)
        m_moved = true;
    QLabel::mouseMoveEvent(event);
}

void RodeLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        if (!m_moved)
            QTimer::singleShot(10, this, &RodeLabel::sigClick);
    }
}
