#include "platform/WindowStacking.h"

#include "platform/LinuxWindowStacking.h"

#include <QWidget>

namespace {
WindowStacking *g_windowStackingReplacement = nullptr;
}

WindowStacking::~WindowStacking() = default;

QPoint WindowStacking::shownPosition(const QWidget *window) const
{
    return window ? window->geometry().topLeft() : QPoint();
}

WindowStacking *WindowStacking::instance()
{
    if (g_windowStackingReplacement)
        return g_windowStackingReplacement;
    static LinuxWindowStacking system;
    return &system;
}

void WindowStacking::setInstance(WindowStacking *stacking)
{
    g_windowStackingReplacement = stacking;
}
