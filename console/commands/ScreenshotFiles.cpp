/*
 * Works out the picture size, the file names and the screencap command for a phone screenshot.
 * captureSize looks the current mode up in the phone's resolution list, and captureCommand turns a
 * size and the fixed phone name into the command. The names on both sides share extension, so they
 * change together.
 */
#include "commands/ScreenshotFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ScreenshotFiles {

QString extension()
{
    return QStringLiteral("png.gz");
}

QString nameOnPhone()
{
    return QStringLiteral("Screenshot.%1").arg(extension());
}

QString localName(const QDateTime &time)
{
    return QStringLiteral("Screenshot_%1.%2").arg(time.toString(QStringLiteral("yyyyMMddhhmmsszzz")), extension());
}

QString baseName(const QString &localName)
{
    // Both endings go: "Screenshot_1.png.gz" gives "Screenshot_1".
    return QFileInfo(localName).baseName();
}

int textNumber(const QJsonValue &value)
{
    return value.isString() ? value.toString().toInt(nullptr, 10) : 0;
}

QSize captureSize(const QByteArray &resolutions, const QJsonValue &currentMode)
{
    const QSize fallback(kDefaultWidth, kDefaultHeight);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(resolutions, &error);
    if (error.error != QJsonParseError::NoError)
        return fallback;
    // A mode that is not a decimal text reads as 0 here, so it matches the first entry whose own
    // mode also reads as 0.
    const int mode = textNumber(currentMode);
    for (const QJsonValue &entry : document.object().value(QLatin1String("resolution_info")).toArray()) {
        const QJsonObject resolution = entry.toObject();
        if (textNumber(resolution.value(QLatin1String("mode"))) == mode)
            return QSize(textNumber(resolution.value(QLatin1String("width"))),
                         textNumber(resolution.value(QLatin1String("height"))));
    }
    return fallback;
}

QByteArray captureCommand(QSize size)
{
    return QStringLiteral("screencap -w %1 -h %2 -o %3")
        .arg(size.width())
        .arg(size.height())
        .arg(nameOnPhone())
        .toUtf8();
}

} // namespace ScreenshotFiles
