/*
 * Works out a screenshot's file names and shell command from the phone's version, and turns
 * received bytes into a progress figure. The version picks one of two roads, and extension,
 * command and download kind all follow from that choice, so they must be changed together.
 */
#include "common/ScreenshotNames.h"

#include <QFileInfo>

#include <limits>

namespace {
const char kScreenshotPhoneFolder[] = "/data/media/0/Pictures";
const QSize kScreenshotDefaultScreen(720, 1280);
} // namespace

ScreenshotNames ScreenshotNames::forPhone(int phoneVersion, QSize screen, const QDateTime &time)
{
    if (screen.isEmpty())
        screen = kScreenshotDefaultScreen;
    ScreenshotNames names;
    // The version equal to the limit still takes the host road.
    names.guestCommand = phoneVersion > kGuestScreenshotVersion;
    names.extension = names.guestCommand ? QStringLiteral("png") : QStringLiteral("png.gz");
    names.nameOnPhone = QStringLiteral("Screenshot.%1").arg(names.extension);
    names.localName
        = QStringLiteral("Screenshot_%1.%2").arg(time.toString(QStringLiteral("yyyyMMddhhmmsszzz")), names.extension);
    if (names.guestCommand) {
        names.downloadKind = kGuestKind;
        // The semicolon lets screencap run even when mkdir fails because the folder is already
        // there.
        names.command = QStringLiteral("mkdir %1;screencap %1/%2")
                            .arg(QLatin1String(kScreenshotPhoneFolder), names.nameOnPhone)
                            .toUtf8();
    } else {
        names.downloadKind = kHostKind;
        names.command = QStringLiteral("screencap -w %1 -h %2 -o %3")
                            .arg(screen.width())
                            .arg(screen.height())
                            .arg(names.nameOnPhone)
                            .toUtf8();
    }
    return names;
}

QString ScreenshotNames::localPath(const QString &folder, const QString &localName, const QString &extension)
{
    // baseName cuts at the first dot, so "a.png.gz" with extension "png" gives "a.png" and not
    // "a.png.png".
    return QStringLiteral("%1/%2.%3").arg(folder, QFileInfo(localName).baseName(), extension);
}

int ScreenshotNames::progressPercent(qint64 bytes, QSize screen)
{
    if (screen.width() <= 0 || screen.height() <= 0)
        return 0;
    // Width × height × 4 / 10, exactly, without passing 64 bits.
    const qint64 pixels = qint64(screen.width()) * screen.height();
    // Multiplying last keeps the largest screens within range: 37 pixels give 3 × 4 + 28 / 10 =
    // 14. For 720 × 1280 the result is 368640 bytes, so 184320 received bytes are 50 percent.
    const qint64 expected = pixels / 10 * 4 + pixels % 10 * 4 / 10;
    if (expected <= 0)
        return 0;
    const double percent = double(bytes) * 100 / double(expected);
    return int(qBound(0.0, percent, double(std::numeric_limits<int>::max())));
}
