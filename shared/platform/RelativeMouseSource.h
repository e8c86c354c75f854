#pragma once

#include "devod_global.h"

#include <QPoint>

#include <memory>

// One movement of the system mouse: the pointer's global position after it
// and the device's own movement, which goes on at the screen edge and while
// the pointer is confined or warped.
struct RelativeMouseMove
{
    QPoint pos;
    int dx = 0;
    int dy = 0;
};

// The system mouse read in the background, whichever window has the focus.
// Owned and used by one reader thread; only wake() may come from another.
class DEVOD_EXPORT RelativeMouseSource
{
public:
    virtual ~RelativeMouseSource();

    // Sets the source up on the reader thread; false when it cannot work here.
    virtual bool open() = 0;
    // Waits up to timeoutMs for movement and sums what came; false on a
    // time-out or a wake-up.
    virtual bool waitMove(int timeoutMs, RelativeMouseMove *move) = 0;
    // Ends a wait under way at once.
    virtual void wake() = 0;

    // The system's source: XInput2 raw motion, or pointer differences where
    // the server lacks it.
    static std::unique_ptr<RelativeMouseSource> createSystemSource();
};
