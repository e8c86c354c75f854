/*
 * Triggers the action under the pointer itself on release, since QMenu's own handler would close
 * the menu; Return and Enter are swallowed, and other input goes to QMenu.
 */
#include "widgets/NotAutoHideMenu.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>

NotAutoHideMenu::NotAutoHideMenu(QWidget *parent)
    : QMenu(parent)
{
}

void NotAutoHideMenu::mouseReleaseEvent(QMouseEvent *event)
{
    if (QAction *action = actionAt(event->pos())) {
        action->trigger();
        return;
    }
    QMenu::mouseReleaseEvent(event);
}

void NotAutoHideMenu::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QMenu::keyPressEvent(event);
}
