#include "widgets/WindowPlaceKeeper.h"

#include "platform/WindowStacking.h"

#include <QEvent>
#include <QWidget>

WindowPlaceKeeper *WindowPlaceKeeper::instance()
{
    static WindowPlaceKeeper keeper;
    return &keeper;
}

bool WindowPlaceKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // Only the window system's own reports: a move the program asked for may
    // not have reached the window system yet.
    if (event->type() != QEvent::Move || !event->spontaneous() || !watched->isWidgetType())
        return false;
    auto *window = static_cast<QWidget *>(watched);
    if (!window->isWindow() || !window->isVisible())
        return false;
    const QPoint shown = WindowStacking::instance()->shownPosition(window);
    const QPoint known = window->geometry().topLeft();
    if (shown != known)
        window->move(window->pos() + (shown - known));
    return false;
}
