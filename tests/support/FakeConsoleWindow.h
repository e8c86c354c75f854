#pragma once

#include "platform/ConsoleWindow.h"

// Stands in for the console test while it lives.
class FakeConsoleWindow : public ConsoleWindow
{
public:
    explicit FakeConsoleWindow(bool hasConsole);
    ~FakeConsoleWindow() override;

    bool hasConsoleWindow() const override { return m_hasConsole; }

private:
    bool m_hasConsole;
};
