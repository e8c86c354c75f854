#pragma once

#include "devod_global.h"

#include <QtGlobal>

// Which process owns the window in front of the desktop. The window system
// knows; code asks instance(), tests install a fake.
class DEVOD_EXPORT ForegroundWindow
{
public:
    virtual ~ForegroundWindow();

    // 0 when no window is in front or its owner cannot be told.
    virtual qint64 processId() const = 0;

    static ForegroundWindow *instance();
    // Not owned; null restores the system's own implementation.
    static void setInstance(ForegroundWindow *window);
};
