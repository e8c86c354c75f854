#include "platform/LinuxWindowStacking.h"

#include <QWidget>

bool LinuxWindowStacking::isTopMost(const QWidget *window) const
{
    return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void LinuxWindowStacking::setTopMost(QWidget *window, bool topMost)
{
    if (!window || isTopMost(window) == topMost)
        return;
    const QRect geometry = window->geometry();
    const bool visible = window->isVisible();
    // Changing a window hint recreates the native window, which hides it.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    window->setGeometry(geometry);
    if (visible)
        window->show();
}

void LinuxWindowStacking::bringToFront(QWidget *window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}
