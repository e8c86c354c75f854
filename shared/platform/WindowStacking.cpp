#include "platform/WindowStacking.h"

#include "platform/LinuxWindowStacking.h"

namespace {
WindowStacking *g_replacement = nullptr;
}

WindowStacking::~WindowStacking() = default;

WindowStacking *WindowStacking::instance()
{
    if (g_replacement)
        return g_replacement;
    static LinuxWindowStacking system;
    return &system;
}

void WindowStacking::setInstance(WindowStacking *stacking)
{
    g_replacement = stacking;
}
