#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QRect>

// A phone window's answer to the console's "getwindowrect": its frame in
// desktop coordinates and whether it is minimised, as "x,y,w,h,m".
struct DEVOD_EXPORT WindowFrameText
{
    QRect frame;
    bool minimised = false;

    QByteArray format() const;
    // False for anything but five whole numbers, also for an empty answer
    // (the window has none) or a frame with no area.
    static bool parse(const QByteArray &answer, WindowFrameText *result);
};
