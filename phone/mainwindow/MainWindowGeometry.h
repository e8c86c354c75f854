#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QByteArray>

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
    // Top-left corners of the other phone windows on the desktop.
    QList<QPoint> otherWindows;
};

struct PhoneWindowPlacement
{
    QRect window;
    QSize content;
    double scale = 0;
};

// The first placement: on the screen of the saved position when the window
// size is saved, else centred in an inset of the first screen's available
// area, moved on by the title bar's height down and right while another
// phone window starts there; the window always fits that area and lies
// inside it.
PhoneWindowPlacement phoneWindowStartGeometry(const PhoneWindowStartInput &in, const QList<ScreenArea> &screens);

// From start, steps of (step, step) while a corner of `taken` lies within
// half a step; a window that would leave `area` at the bottom stays on its
// last row, at the right it starts again at the area's left edge.
QPoint cascadedCorner(QPoint start, const QSize &window, const QList<QPoint> &taken, int step, const QRect &area);

// (x + 1) / 2 × 2: sizes of the picture are even.
int evenSize(int x);

// The content size of a picture at scale for the rotation, both sides even;
// 0 × 0 for a rotation that is not a quarter turn.
QSize defaultContentSize(int phoneWidth, int phoneHeight, double scale, int rotation);

struct RotationPlacementInput
{
    QSize picture;           // the picture's extent along the window's axes
    double scale = 1.0;
    QSize stored;            // content size last used in the new orientation
    bool userResized = false;
    int toolbarWidth = 42;   // the record's toolbar width, shown or not
    int shownToolbar = 42;   // 0 while the user hides it
    QPoint contentCentre;    // on screen, before the turn
    bool keepInside = true;  // the window position is not a saved one
    QRect area;              // available area of the window's screen
    int margin = 1;
    int titleHeight = 31;
};

// The window after the phone turned: the size last used in the new
// orientation, else the default with a minimum width of 160 picture pixels,
// about the old centre, and inside the area by the same rule as the first
// placement (shrunk to fit, then moved in).
PhoneWindowPlacement rotationPlacement(const RotationPlacementInput &in);

struct VideoLayout
{
    int u = 0;
    int v = 0;
    int width = 0;
    int height = 0;
    double scale = 0;
    bool scaled = false;
};

// The picture inside the room it has (content beside the toolbar, or the
// whole screen in full screen): the largest that fits, centred, even sides.
// In a window two scales within 0.005 take the horizontal one, so rounding
// makes no bars.
VideoLayout layoutVideoRect(const QSize &room, const QSize &picture, bool fullScreen);

// How many title-bar items hide so that the rest fit the window.
int titleItemsToHide(double displayScale, int extraNeed, int windowWidth, int toolbarWidth, int margin);
// How many of the hideable title-bar items (their widths in hiding order, 0
// for one hidden anyway) hide so that they and the rest of the bar, which
// needs fixedNeed, fit into room; all of them when even that is not enough.
int titleItemsToFit(int fixedNeed, const QList<int> &itemWidths, int room);

struct ResolutionInfo
{
    int mode = 0;
    int width = 0;
    int height = 0;
    QString description;
};

// The phone's "resolution_info" list; ok false when the reply is no JSON object.
QList<ResolutionInfo> parseResolutionList(const QByteArray &reply, bool *ok);
