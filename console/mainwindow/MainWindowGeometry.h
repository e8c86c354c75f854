#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// The main window's size and border rules as plain functions of the screen
// and the window, so that they can be checked without a display.

struct MainWindowSize
{
    QSize size;
    int minimumHeight = 0;
};

// The starting size on the first screen: small screens (smaller side at most
// 800) get the compact size; a window that would reach into the last 39
// pixels of the available height or width is cut to it minus 40, and the
// minimum height never exceeds the starting height.
MainWindowSize mainWindowStartSize(const QRect &screenGeometry, const QRect &availableGeometry, double scale);

// What the console needs of a screen at display scale 1: the main window's
// least width (blank panel, five page buttons and the frame) and the login
// dialog's height with its advert bar.
QSize consoleLeastLogicalSize();

// The display scale at which the console's windows fit the available area:
// `scale` itself when they do, else the largest smaller scale of the theme
// at which they do, 1 at the least.
double consoleScaleForArea(double scale, const QSize &available);

// The border code under a point of the window (see RodeHitCode): the base's
// band of 4 x scale on every side, except that bottom-right comes from the
// corner grip's rectangle, which reaches to the window's last pixel and wins
// over every other direction. Directions not enabled never match.
int mainWindowHitTest(const QPoint &pos, const QSize &windowSize, double scale, const QList<int> &enabled,
                      const QPoint &gripTopLeft);

// Where a page button draws its picture and its text: centred together with
// a gap of 5 x scale between them.
struct PageButtonLayout
{
    QPoint pixmapPos;
    QRect textRect;
};
PageButtonLayout pageButtonLayout(const QSize &button, const QSize &pixmap, const QSize &text, double scale);
