#pragma once

#include <QPointF>
#include <QRect>

class QWidget;

// What a border drag of the phone window keeps: the picture's aspect and a
// minimum size, with the title bar, the 1-pixel frame and the side toolbar.
struct AspectResizeInput
{
    int phoneWidth = 720;
    int phoneHeight = 1280;
    int rotation = 0;
    int toolbarWidth = 42;
    int titleHeight = 31;
    bool toolbarHidden = false;
};

// The window rectangle for a drag of (dx, dy) from start on the border with
// the given hit code (10 left … 17 bottom-right); the opposite border or
// corner stays where it was.
QRect aspectResizeRect(const AspectResizeInput &in, int dx, int dy, int hitCode, const QRect &start);
// The same, the drag cut short where a border it moves would leave the area
// (the screen's work area): a window manager would push such a window back
// and move the border meant to stay. A border already outside stays free to
// go as far as it was. Whatever the start, the rectangle never leaves the
// area and the start together.
QRect aspectResizeRectWithin(const AspectResizeInput &in, int dx, int dy, int hitCode, const QRect &start,
                             const QRect &area);

// (a + b) / 2 rounded toward zero.
int midpoint(int a, int b);
// The larger of the two axis distances.
double maxAxisDistance(QPointF a, QPointF b);
// Keeps the window above other windows, where it is.
void setWindowTopMost(QWidget *window);
