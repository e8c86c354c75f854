#pragma once

#include "platform/ConsoleWindow.h"

// A terminal on standard error stands for the console window.
class LinuxConsoleWindow : public ConsoleWindow
{
public:
    bool hasConsoleWindow() const override;
};
