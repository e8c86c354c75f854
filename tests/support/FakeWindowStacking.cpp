/*
 * Keeps topmost flags, raise requests and positions in public containers instead of changing real
 * windows.
 */
#include "FakeWindowStacking.h"

FakeWindowStacking::FakeWindowStacking()
{
    WindowStacking::setInstance(this);
}

FakeWindowStacking::~FakeWindowStacking()
{
    WindowStacking::setInstance(nullptr);
}

bool FakeWindowStacking::isTopMost(const QWidget *window) const
{
    return topMost.contains(window);
}

void FakeWindowStacking::setTopMost(QWidget *window, bool onTop)
{
    if (onTop)
        topMost.insert(window);
    else
        topMost.remove(window);
}

void FakeWindowStacking::bringToFront(QWidget *window)
{
    broughtToFront << window;
}

QPoint FakeWindowStacking::shownPosition(const QWidget *window) const
{
    // The base class is asked even when shown has the window, since the fallback is evaluated
    // before the lookup.
    return shown.value(window, WindowStacking::shownPosition(window));
}
