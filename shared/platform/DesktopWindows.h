#pragma once

#include "devod_global.h"

#include <QList>
#include <QRect>
#include <QRegion>

// The desktop's top-level windows of every program, from the top of the
// z-order down: what a screen-coverage test needs to know of each.
struct StackedWindow
{
    quintptr id = 0;
    // The window the program made: under a window manager that frames its
    // windows, the id above is the frame's and this one the program's own.
    // 0 when it is the window itself or unknown.
    quintptr clientId = 0;
    bool visible = false;
    bool minimized = false;
    bool ownProcess = false;
    bool clickThrough = false;       // input passes through it
    bool fullyTransparent = false;   // blended with alpha 0
    QRect rect;                      // screen coordinates, right/bottom inclusive
    bool hasRegion = false;          // shaped window: region relative to rect's corner
    QRegion region;
    qint64 pid = 0;                  // the process that made it, 0 when unknown

    // True when window is this one or the program's window in its frame.
    bool holds(quintptr window) const { return window != 0 && (window == id || window == clientId); }
};

class DEVOD_EXPORT DesktopWindows
{
public:
    virtual ~DesktopWindows();
    virtual QList<StackedWindow> topLevelWindows() const = 0;

    // The platform's stack; tests put a fake in its place (ownership taken,
    // null restores the platform's).
    static DesktopWindows *instance();
    static void setInstance(DesktopWindows *stack);
};
