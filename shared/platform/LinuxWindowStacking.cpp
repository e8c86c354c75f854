#include "platform/LinuxWindowStacking.h"

#include <QWidget>

namespace {
// A window manager keeps a window's own dialogs above it; without one, the
// window lifted or made anew would cover them, so they are lifted after it.
void raiseOwnedWindows(QWidget *window)
{
    const QList<QWidget *> owned = window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : owned) {
        if (!child->isWindow() || !child->isVisible() || child->windowType() == Qt::Popup)
            continue;
        child->raise();
        raiseOwnedWindows(child);
    }
}
} // namespace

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
    if (visible) {
        window->show();
        raiseOwnedWindows(window);
    }
}

void LinuxWindowStacking::bringToFront(QWidget *window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    raiseOwnedWindows(window);
    window->activateWindow();
}
