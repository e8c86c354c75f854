#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// The phone window's size and place as plain functions of the phone, the
// frame and the screens, so that they can be checked without a display.

struct ScreenArea
{
    QRect geometry;
    QRect available;
};

// The first screen whose geometry holds the point, else the first screen;
// an empty area when there is none.
ScreenArea screenAreaAt(const QList<ScreenArea> &screens, const QPoint &point);

// The picture's extent along the window's axes in phone pixels: the phone's
// own width and height upright (0 and 180 degrees), swapped on its side (90
// and 270), nothing for any other rotation.
QSize shownPictureSize(int phoneWidth, int phoneHeight, int rotation);

struct FittedContent
{
    QSize content;
    double scale = 0;
};

// The content area for a picture of `picture` phone pixels at `scale` screen
// pixels per phone pixel, both sides even. When the window (content plus
// `chrome`: toolbar, title bar and frame) is larger than `area`, the picture
// shrinks, keeping its aspect, until the window fits; the scale then follows
// the new content width. A picture never grows.
FittedContent fitContentToArea(const QSize &picture, double scale, const QSize &chrome, const QSize &area);

struct PhoneWindowStartInput
{
    int phoneWidth = 720;
    int phoneHeight = 1280;
    double scale = 1.0;
    int rotation = 0;
    bool saveWindowSize = false;
    QPoint lastWindowPos;
    int margin = 1;
    int titleHeight = 31;
    // 0 when the toolbar is hidden.
    int toolbarWidth = 42;
};

struct PhoneWindowPlacement
{
    QRect window;
    QSize content;
    double scale = 0;
};

// The first placement: on the screen of the saved position when the window
// size is saved, else centred in an inset of the first screen's available
// area; the window always fits that area and lies inside it.
PhoneWindowPlacement phoneWindowStartGeometry(const PhoneWindowStartInput &in, const QList<ScreenArea> &screens);
