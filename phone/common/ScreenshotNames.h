#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSize>
#include <QString>

// The names and the command of one screenshot. Phones above
// kGuestScreenshotVersion make a plain PNG in the guest; older ones a gzip'd
// PNG of the asked size through the host.
struct ScreenshotNames
{
    static constexpr int kGuestScreenshotVersion = 1230400;
    // The download kinds of the two roads.
    static constexpr int kHostKind = 0;
    static constexpr int kGuestKind = 3;

    QString extension; // "png" or "png.gz"
    QString nameOnPhone; // what the download asks for
    QString localName; // "Screenshot_<yyyyMMddhhmmsszzz>.<extension>"
    QByteArray command; // the shell line, without its "\n"
    bool guestCommand = false;
    int downloadKind = kHostKind;

    // screen is the phone's screen in pixels; an empty one counts as 720 × 1280.
    static ScreenshotNames forPhone(int phoneVersion, QSize screen, const QDateTime &time);

    // "<folder>/<localName up to its first dot>.<extension>".
    static QString localPath(const QString &folder, const QString &localName, const QString &extension);

    // Percent of the expected size (screen width × height × 4 / 10 bytes);
    // above 100 for a larger file (at most the largest int), 0 when a side
    // of the screen is 0 or less.
    static int progressPercent(qint64 bytes, QSize screen);
};
