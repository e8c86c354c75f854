#pragma once

#include "devod_global.h"

// Whether the process has a console its log output can also go to.
class DEVOD_EXPORT ConsoleWindow
{
public:
    virtual ~ConsoleWindow();
    virtual bool hasConsoleWindow() const = 0;

    static ConsoleWindow *instance();
    // Tests put a fake here; nullptr restores the system's own.
    static void setInstance(ConsoleWindow *replacement);
};
