#pragma once

#include "devod_global.h"

#include <QPoint>

class QWidget;

// Stacking and activation of top-level windows: the window system's business,
// so it sits behind this seam. The default implementation uses Qt's window
// hints; tests install a fake.
class DEVOD_EXPORT WindowStacking
{
public:
    virtual ~WindowStacking();

    virtual bool isTopMost(const QWidget *window) const = 0;
    // Keeps the window's place and size.
    virtual void setTopMost(QWidget *window, bool topMost) = 0;
    // Restores a minimised window, lifts it above the others and gives it the keyboard.
    virtual void bringToFront(QWidget *window) = 0;
    // Where the window system shows the top-left corner of the window's
    // client area: after a window manager placed a window, Qt's own idea of
    // it can be stale. Qt's idea unless an implementation knows better.
    virtual QPoint shownPosition(const QWidget *window) const;

    static WindowStacking *instance();
    // Null restores the default; the caller keeps ownership of its own object.
    static void setInstance(WindowStacking *stacking);
};
