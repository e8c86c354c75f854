/*
 * Works out sizes and positions for the phone window from plain numbers, without touching a widget
 * or keeping state between calls. The phone's size is first turned by its rotation, then scaled,
 * rounded to even pixels and, where needed, shrunk to the room left by the toolbar, title and
 * margins. Start and rotation both build on that fitting and then place the resulting window on a
 * screen. Separate helpers lay out the video inside its area, count the title items to hide and
 * read the list of resolutions.
 */
#include "mainwindow/MainWindowGeometry.h"

#include "widgets/WindowHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

namespace {
// Rounds up to an even number: 5 becomes 6, and 6 stays 6.
int evenUp(int x)
{
    return (x + 1) / 2 * 2;
}

int evenDown(int x)
{
    return x / 2 * 2;
}
} // namespace

// The first screen in the list that holds the point wins. A point on no screen gets the first
// screen, and an empty list gets a default ScreenArea.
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
    // Angles other than the four quarter turns give an empty size, which the fitting and the video
    // layout treat as no picture.
    return QSize(0, 0);
}

// Keeps the asked scale if the content fits beside the chrome, and shrinks it otherwise. A
// 1080x1920 picture at 0.5 wants 540x960; with an area of 1000x760 and chrome of 60x40 the room is
// 940x720, so the fit is 0.375 and 405x720 becomes 404x720.
FittedContent fitContentToArea(const QSize &picture, double scale, const QSize &chrome, const QSize &area)
{
    FittedContent fitted;
    fitted.scale = scale;
    fitted.content = QSize(evenUp(int(picture.width() * scale)), evenUp(int(picture.height() * scale)));
    // Has to come before the divisions by the picture's sides below.
    if (picture.width() <= 0 || picture.height() <= 0)
        return fitted;
    const int roomWidth = area.width() - chrome.width();
    const int roomHeight = area.height() - chrome.height();
    if (fitted.content.width() <= roomWidth && fitted.content.height() <= roomHeight)
        return fitted;

    // An area smaller than the chrome gives negative room; the lower bound turns that into an
    // empty content instead of a negative size.
    const double fit = qMax(0.0, qMin(double(roomWidth) / picture.width(), double(roomHeight) / picture.height()));
    // Rounding down keeps the window inside; rounding the other side up would not.
    fitted.content = QSize(evenDown(int(picture.width() * fit)), evenDown(int(picture.height() * fit)));
    // Taken again from the rounded width, so that scale and content agree: 404 / 1080 in the
    // example, slightly under 0.375.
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
        // The screen is chosen by the middle of the saved picture, so a window lying across two
        // screens belongs to the one that holds its centre.
        const QPoint half(int(picture.width() * in.scale) / 2, int(picture.height() * in.scale) / 2);
        screen = screenAreaAt(screens, in.lastWindowPos + half);
        area = screen.available;
    } else {
        screen = screenAreaAt(screens, QPoint(0, 0));
        const QRect g = screen.available;
        // A first start leaves an even border: on an available area of 1920x1080 it keeps 80
        // pixels free on the left and right and 30 above and below, giving 1760x1020.
        area = QRect(g.x() + g.width() / 24, g.y() + g.height() / 36, g.width() * 11 / 12, g.height() * 17 / 18);
    }

    const FittedContent fitted = fitContentToArea(picture, in.scale, chrome, area.size());
    const QSize window = fitted.content + chrome;
    const int contentWidth = fitted.content.width() + in.toolbarWidth;

    PhoneWindowPlacement placement;
    placement.content = fitted.content;
    placement.scale = fitted.scale;
    // screenAreaAt falls back to the first screen when none holds the point, so the centre is
    // tested again here. A position saved on a screen that is gone fails the test and the window
    // is centred instead.
    const QPoint savedCentre = in.lastWindowPos + QPoint(contentWidth / 2, fitted.content.height() / 2);
    if (in.saveWindowSize && screen.geometry.contains(savedCentre)) {
        // A window saved on a larger screen or near an edge comes back whole.
        placement.window = QRect(keptInside(QRect(in.lastWindowPos, window), area), window);
    } else {
        const QPoint centred(area.x() + (area.width() - window.width()) / 2,
                             area.y() + (area.height() - window.height()) / 2);
        placement.window = QRect(cascadedCorner(centred, window, in.otherWindows, in.titleHeight, area), window);
    }
    return placement;
}

// Moves a window diagonally until its corner is clear of the others. With a step of 30, a corner
// within 15 pixels of a taken one on both axes counts as taken, so (100,100) moves to (130,130). A
// step of zero or less could not move it and returns at once.
QPoint cascadedCorner(QPoint start, const QSize &window, const QList<QPoint> &taken, int step, const QRect &area)
{
    if (step <= 0)
        return start;
    auto isTaken = [&](const QPoint &corner) {
        for (const QPoint &other : taken) {
            if (qAbs(other.x() - corner.x()) <= step / 2 && qAbs(other.y() - corner.y()) <= step / 2)
                return true;
        }
        return false;
    };
    QPoint corner = start;
    // The limit of one try more than there are windows ends the search on a crowded screen, even
    // if the last corner is taken too.
    for (int tries = 0; tries <= taken.size() && isTaken(corner); ++tries) {
        corner += QPoint(step, step);
        // At the bottom the window is held to the lower edge while x goes on growing; past the
        // right edge it starts again from the left.
        if (corner.y() + window.height() > area.y() + area.height())
            corner.setY(qMax(area.y(), area.y() + area.height() - window.height()));
        if (corner.x() + window.width() > area.x() + area.width())
            corner.setX(area.x());
    }
    return corner;
}

int evenSize(int x)
{
    return evenUp(x);
}

QSize defaultContentSize(int phoneWidth, int phoneHeight, double scale, int rotation)
{
    const QSize picture = shownPictureSize(phoneWidth, phoneHeight, rotation);
    return QSize(evenUp(int(picture.width() * scale)), evenUp(int(picture.height() * scale)));
}

PhoneWindowPlacement rotationPlacement(const RotationPlacementInput &in)
{
    const int pw = in.picture.width();
    const int ph = in.picture.height();
    int contentWidth = 0;
    int height = 0;
    // A size stored for this orientation is used as it is, unless the user has resized the window
    // since; then the current scale decides.
    if (!in.userResized && in.stored.width() > 0 && in.stored.height() > 0) {
        contentWidth = in.stored.width() + in.shownToolbar;
        height = in.stored.height();
    } else {
        contentWidth = evenUp(int(pw * in.scale)) + in.shownToolbar;
        height = evenUp(int(ph * in.scale));
        // Keeps the picture at least 160 wide. At 0.1 a 1080x1920 picture would be 108x192; with a
        // shown toolbar of 40 that is 148, under the limit of 199, so the width becomes 200 and
        // the height 284.
        const double narrowHeight = pw > 0 ? ph * 160.0 / pw : 0;
        if (contentWidth <= in.toolbarWidth + 159 || narrowHeight > height) {
            contentWidth = in.toolbarWidth + 160;
            height = int(narrowHeight);
        }
    }

    PhoneWindowPlacement placement;
    QSize content(evenUp(contentWidth - in.shownToolbar), evenUp(height));
    placement.scale = pw > 0 ? double(content.width()) / pw : in.scale;
    const QSize chrome(in.shownToolbar + 2 * in.margin, in.titleHeight + 2 * in.margin);
    if (in.keepInside && pw > 0 && ph > 0) {
        const FittedContent fitted = fitContentToArea(in.picture, placement.scale, chrome, in.area.size());
        // The fitted size is taken only if it is smaller, so keeping the window inside never
        // enlarges it.
        if (fitted.content.width() < content.width() || fitted.content.height() < content.height()) {
            content = fitted.content;
            placement.scale = fitted.scale;
        }
    }
    placement.content = content;
    const int totalWidth = content.width() + in.shownToolbar;
    // The centre of content and toolbar together stays where it was through the turn. The next
    // line steps back over the margin and title to reach the window's corner, and keptInside may
    // still shift the result.
    const QPoint contentTopLeft(in.contentCentre.x() - totalWidth / 2, in.contentCentre.y() - content.height() / 2);
    QRect window(contentTopLeft - QPoint(in.margin, in.margin + in.titleHeight), content + chrome);
    if (in.keepInside)
        window.moveTopLeft(keptInside(window, in.area));
    placement.window = window;
    return placement;
}

VideoLayout layoutVideoRect(const QSize &room, const QSize &picture, bool fullScreen)
{
    VideoLayout layout;
    const int pw = picture.width();
    const int ph = picture.height();
    if (pw <= 0 || ph <= 0)
        return layout;
    const double sx = double(room.width()) / pw;
    const double sy = double(room.height()) / ph;
    double scale = qMin(sx, sy);
    // In a window, side ratios this close count as equal and the width decides, which avoids thin
    // bars at the sides. For a 1080x1920 picture in 540x958 the scale is 0.5, the height 960 and v
    // is -1.
    if (!fullScreen && qAbs(sx - sy) < 0.005)
        scale = sx;
    layout.scale = scale;
    layout.scaled = true;
    const int vw = int(pw * scale);
    const int vh = int(ph * scale);
    // The offsets centre the picture and come from the sizes before rounding to even, so the drawn
    // rectangle can be a pixel larger than they assume.
    layout.u = (room.width() - vw) / 2;
    layout.v = (room.height() - vh) / 2;
    layout.width = evenUp(vw);
    layout.height = evenUp(vh);
    return layout;
}

int titleItemsToHide(double displayScale, int extraNeed, int windowWidth, int toolbarWidth, int margin)
{
    const int need = int(displayScale * 270) + extraNeed;
    const int room = windowWidth - toolbarWidth - 2 * margin;
    // At least 1, because a very small display scale would otherwise make the divisor below zero.
    const int step = qMax(1, int(displayScale * 28));
    if (need < room)
        return 0;
    // Rounds up to whole items: a need of 270 in a room of 250 is 20 short, and with items of 28
    // that hides one.
    return (need - room + step - 1) / step;
}

int titleItemsToFit(int fixedNeed, const QList<int> &itemWidths, int room)
{
    int need = fixedNeed;
    for (int width : itemWidths)
        need += width;
    int count = 0;
    // Items are given up from the front of the list until the rest fits. With 100 fixed, widths of
    // 40, 30 and 50 and a room of 160, the need falls from 220 to 180 to 150, so two go. The count
    // stops at the list's length even if the room is still too small.
    while (need > room && count < itemWidths.size())
        need -= itemWidths.at(count++);
    return count;
}

QList<ResolutionInfo> parseResolutionList(const QByteArray &reply, bool *ok)
{
    QList<ResolutionInfo> list;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply, &error);
    // ok may be null. It reports only that the reply is a JSON object, so a reply without
    // resolution_info gives true with an empty list.
    if (ok)
        *ok = error.error == QJsonParseError::NoError && document.isObject();
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return list;
    // The numbers are expected as decimal strings. Other text and unquoted numbers become 0, and
    // the entry stays in the list.
    auto number = [](const QJsonValue &value) {
        bool converted = false;
        const int n = value.toString().toInt(&converted, 10);
        return converted ? n : 0;
    };
    const QJsonArray entries = document.object().value(QStringLiteral("resolution_info")).toArray();
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        list << ResolutionInfo{number(entry.value(QStringLiteral("mode"))), number(entry.value(QStringLiteral("width"))),
                               number(entry.value(QStringLiteral("height"))),
                               entry.value(QStringLiteral("description")).toString()};
    }
    return list;
}
