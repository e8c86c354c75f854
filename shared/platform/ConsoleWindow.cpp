#include "platform/ConsoleWindow.h"

#include "platform/LinuxConsoleWindow.h"

#include <atomic>

namespace {
std::atomic<ConsoleWindow *> replacementInstance{nullptr};
}

ConsoleWindow::~ConsoleWindow() = default;

ConsoleWindow *ConsoleWindow::instance()
{
    if (ConsoleWindow *replacement = replacementInstance.load())
        return replacement;
    static LinuxConsoleWindow system;
    return &system;
}

void ConsoleWindow::setInstance(ConsoleWindow *replacement)
{
    replacementInstance.store(replacement);
}
