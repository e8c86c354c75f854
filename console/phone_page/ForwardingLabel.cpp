/*
 * Decides on mouse release whether the click hit a link or the plain text, and so whether the
 * parent button is clicked.
 */
#include "phone_page/ForwardingLabel.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>

void ForwardingLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    event->accept();
}

void ForwardingLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    const bool wasLink = property("activateLink").toBool();
    // Cleared at each release, or the next plain click would count as a link click too.
    setProperty("activateLink", false);
    auto *button = qobject_cast<QPushButton *>(parentWidget());
    if (!button)
        return;
    if (wasLink) {
        // The button saw the press go down; it must see it come up without a click.
        const QPoint global = mapToGlobal(event->localPos().toPoint());
        // The position is converted to the button's own coordinates, which differ from the
        // label's.
        QMouseEvent release(QEvent::MouseButtonRelease, button->mapFromGlobal(global), global, Qt::LeftButton,
                            Qt::LeftButton, event->modifiers());
        QCoreApplication::sendEvent(button, &release);
        button->update();
        return;
    }
    button->click();
}
