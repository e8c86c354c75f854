/*
 * Chooses the window source at each instance() call: the replacement while one is set, otherwise
 * one system object built when first needed and kept.
 */
#include "platform/ForegroundWindow.h"

#include "platform/LinuxForegroundWindow.h"

namespace {
ForegroundWindow *g_foregroundWindowReplacement = nullptr;
}

ForegroundWindow::~ForegroundWindow() = default;

ForegroundWindow *ForegroundWindow::instance()
{
    if (g_foregroundWindowReplacement)
        return g_foregroundWindowReplacement;
    static LinuxForegroundWindow system;
    return &system;
}

void ForegroundWindow::setInstance(ForegroundWindow *window)
{
    g_foregroundWindowReplacement = window;
}
