#include "platform/WindowStacking.h"

#include "platform/LinuxWindowStacking.h"

namespace {
WindowStacking *g_windowStackingReplacement = nullptr;
}

WindowStacking::~WindowStacking() = default;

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
