#pragma once

#include "devod_global.h"

#include <QRect>

// Keeps the desktop pointer inside a screen rectangle while a game key needs
// the mouse captured. The window system's business, so it sits behind this
// seam; tests install a fake.
class DEVOD_EXPORT CursorController
{
public:
    virtual ~CursorController();

    // Global coordinates, right and bottom inclusive as QRect has them.
    virtual void confine(const QRect &area) = 0;
    virtual void release() = 0;

    static CursorController *instance();
    // Null restores the default; the caller keeps ownership of its own object.
    static void setInstance(CursorController *controller);
};
