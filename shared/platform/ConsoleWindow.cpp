/*
 * Returns the console check in use: the replacement if one is set, else a LinuxConsoleWindow
 * created on first need and kept until the process ends.
 */
#include "platform/ConsoleWindow.h"

#include "platform/LinuxConsoleWindow.h"

#include <atomic>

namespace {
std::atomic<ConsoleWindow *> g_consoleWindowReplacement{nullptr};
}

ConsoleWindow::~ConsoleWindow() = default;

ConsoleWindow *ConsoleWindow::instance()
{
    if (ConsoleWindow *replacement = g_consoleWindowReplacement.load())
        return replacement;
    static LinuxConsoleWindow system;
    return &system;
}

void ConsoleWindow::setInstance(ConsoleWindow *replacement)
{
    g_consoleWindowReplacement.store(replacement);
}
