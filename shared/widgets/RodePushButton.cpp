/*
 * Keeps the visibility callers asked for apart from the auto-hide switch, and shows the button
 * only when both allow it. Hover goes out as a signal.
 */
#include "widgets/RodePushButton.h"

#include "widgets/HoverRule.h"

using hoverrule::cursorOutside;

RodePushButton::RodePushButton(QWidget *parent)
    : QPushButton(parent)
{
}

RodePushButton::RodePushButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
}

void RodePushButton::setAutoHide(bool autoHide)
{
    m_autoHide = autoHide;
    // Goes past the override, which would store auto-hiding as the caller's wish.
    QWidget::setVisible(autoHide ? false : m_ownVisible);
}

void RodePushButton::setVisible(bool visible)
{
    m_ownVisible = visible;
    QWidget::setVisible(visible && !m_autoHide);
}

void RodePushButton::enterEvent(QEvent *)
{
    emit sigMouseHoverEnterChanged(true);
}

void RodePushButton::leaveEvent(QEvent *)
{
    if (cursorOutside(this))
        emit sigMouseHoverEnterChanged(false);
}
