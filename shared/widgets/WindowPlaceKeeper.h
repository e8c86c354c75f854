#pragma once

#include "devod_global.h"

#include <QObject>

// Keeps Qt's idea of where a top-level window is in line with the window
// system's. A window manager can report, for a window it has just mapped, a
// place other than the one where it shows the window; Qt would then move the
// window there at its next resize, and centre the window's own dialogs over
// that place. Installed as an event filter on a window, it asks the window
// system where the window is shown whenever the window system reports a
// move, and moves the window there (where it already is) when Qt was told
// otherwise.
class DEVOD_EXPORT WindowPlaceKeeper : public QObject
{
    Q_OBJECT
public:
    static WindowPlaceKeeper *instance();

    bool eventFilter(QObject *watched, QEvent *event) override;
};
