#include "mainwindow/MainWindowGeometry.h"

#include "widgets/WindowHelpers.h"

#include <QtGlobal>

namespace {
int evenUp(int x)
{
    return (x + 1) / 2 * 2;
}

int evenDown(int x)
{
    return x / 2 * 2;
}
} // namespace

ScreenArea screenAreaAt(const QList<ScreenArea> &screens, const QPoint &point)
{
    for (const ScreenArea &screen : screens) {
        if (screen.geometry.contains(point))
            return screen;
    }
    return screens.value(0);
}

QSize shownPictureSize(int phoneWidth, int phoneHeight, int rotation)
{
    if (rotation == 0 || rotation == 180)
        return QSize(phoneWidth, phoneHeight);
    if (rotation == 90 || rotation == 270)
        return QSize(phoneHeight, phoneWidth);
    return QSize(0, 0);
}

FittedContent fitContentToArea(const QSize &picture, double scale, const QSize &chrome, const QSize &area)
{
    FittedContent fitted;
    fitted.scale = scale;
    fitted.content = QSize(evenUp(int(picture.width() * scale)), evenUp(int(picture.height() * scale)));
    if (picture.width() <= 0 || picture.height() <= 0)
        return fitted;
    const int roomWidth = area.width() - chrome.width();
    const int roomHeight = area.height() - chrome.height();
    if (fitted.content.width() <= roomWidth && fitted.content.height() <= roomHeight)
        return fitted;

    const double fit = qMax(0.0, qMin(double(roomWidth) / picture.width(), double(roomHeight) / picture.height()));
    // Rounding down keeps the window inside; rounding the other side up would not.
    fitted.content = QSize(evenDown(int(picture.width() * fit)), evenDown(int(picture.height() * fit)));
    fitted.scale = double(fitted.content.width()) / picture.width();
    return fitted;
}

PhoneWindowPlacement phoneWindowStartGeometry(const PhoneWindowStartInput &in, const QList<ScreenArea> &screens)
{
    const QSize picture = shownPictureSize(in.phoneWidth, in.phoneHeight, in.rotation);
    const QSize chrome(in.toolbarWidth + 2 * in.margin, in.titleHeight + 2 * in.margin);

    ScreenArea screen;
    QRect area;
    if (in.saveWindowSize) {
        const QPoint half(int(picture.width() * in.scale) / 2, int(picture.height() * in.scale) / 2);
        screen = screenAreaAt(screens, in.lastWindowPos + half);
        area = screen.available;
    } else {
        screen = screenAreaAt(screens, QPoint(0, 0));
        const QRect g = screen.available;
        area = QRect(g.x() + g.width() / 24, g.y() + g.height() / 36, g.width() * 11 / 12, g.height() * 17 / 18);
    }

    const FittedContent fitted = fitContentToArea(picture, in.scale, chrome, area.size());
    const QSize window = fitted.content + chrome;
    const int contentWidth = fitted.content.width() + in.toolbarWidth;

    PhoneWindowPlacement placement;
    placement.content = fitted.content;
    placement.scale = fitted.scale;
    const QPoint savedCentre = in.lastWindowPos + QPoint(contentWidth / 2, fitted.content.height() / 2);
    if (in.saveWindowSize && screen.geometry.contains(savedCentre)) {
        // A window saved on a larger screen or near an edge comes back whole.
        placement.window = QRect(keptInside(QRect(in.lastWindowPos, window), area), window);
    } else {
        placement.window = QRect(area.x() + (area.width() - window.width()) / 2,
                                 area.y() + (area.height() - window.height()) / 2, window.width(), window.height());
    }
    return placement;
}
