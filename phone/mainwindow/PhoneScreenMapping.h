#pragma once

#include <QPoint>

// Where the phone's picture lies in the window's content area and how it is
// turned, and the conversion of content-area positions into the phone's
// fixed portrait space of 720 × 1280.
struct PhoneScreenMapping
{
    static constexpr int kPhoneSpaceWidth = 720;
    static constexpr int kPhoneSpaceHeight = 1280;

    QPoint videoOrigin;
    // Window pixels per phone pixel.
    double scale = 1.0;
    // Degrees: 0, 90, 180 or 270.
    int orientation = 0;
    // The phone's portrait resolution.
    int phoneWidth = 720;
    int phoneHeight = 1280;

    // A lifted finger's position (-1, -1) is no position: it stays as it is.
    static constexpr QPoint placeholder() { return QPoint(-1, -1); }

    // The placeholder passes unchanged, whatever the picture's place and turn.
    QPoint mapToPhone(QPoint position) const;
    // The same for a finger that presses or moves: held on the phone's screen
    // (0..719, 0..1279), so a drag that leaves the picture stays at its edge.
    QPoint mapTouchToPhone(QPoint position) const;
    // Release points always pass; the picture's right and bottom edges are
    // inside.
    bool isInsideScreen(int x, int y, bool release) const;

private:
    QPoint convert(QPoint position) const;
};
