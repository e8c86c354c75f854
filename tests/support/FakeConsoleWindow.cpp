/*
 * Registers itself as the ConsoleWindow instance and clears that on destruction.
 */
#include "FakeConsoleWindow.h"

FakeConsoleWindow::FakeConsoleWindow(bool hasConsole)
    : m_hasConsole(hasConsole)
{
    ConsoleWindow::setInstance(this);
}

FakeConsoleWindow::~FakeConsoleWindow()
{
    ConsoleWindow::setInstance(nullptr);
}
