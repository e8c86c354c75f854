/*
 * Redirecting standard error to a file or pipe makes the answer false.
 */
#include "platform/LinuxConsoleWindow.h"

#include <unistd.h>

bool LinuxConsoleWindow::hasConsoleWindow() const
{
    return ::isatty(STDERR_FILENO) == 1;
}
