#include "platform/ForegroundWindow.h"

#include "platform/LinuxForegroundWindow.h"

namespace {
ForegroundWindow *g_replacement = nullptr;
}

ForegroundWindow::~ForegroundWindow() = default;

ForegroundWindow *ForegroundWindow::instance()
{
    if (g_replacement)
        return g_replacement;
    static LinuxForegroundWindow system;
    return &system;
}

void ForegroundWindow::setInstance(ForegroundWindow *window)
{
    g_replacement = window;
}
