#pragma once

#include <QPoint>

// The key-mapping overlay as the window last laid it out: its size, the video
// area's origin and the editor's mode. The window publishes it on the GUI
// thread; macro threads and the game-controller thread read whole copies, so
// they never touch a widget.
struct OverlayGeometry
{
    int width = 0;
    int height = 0;
    QPoint origin;
};

class OverlaySnapshot
{
public:
    static void publish(const OverlayGeometry &geometry);
    static OverlayGeometry geometry();
    // 0 hidden, 1 edit, 2 play.
    static void setMode(int mode);
    static int mode();
};
