#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QSize>
#include <QString>

// The rules of a screen capture taken for the command line: the size the
// phone is set to, the names of the capture on the phone and in the
// screenshot folder (util/GzipFile.h unpacks the gzip'd picture).
namespace ScreenshotFiles {

// The picture's size when the phone's resolution list names no entry for its
// mode or cannot be read.
inline constexpr int kDefaultWidth = 720;
inline constexpr int kDefaultHeight = 1280;

QString extension(); // "png.gz"
QString nameOnPhone(); // "Screenshot.png.gz"
// "Screenshot_<yyyyMMddhhmmsszzz>.png.gz" for that local time.
QString localName(const QDateTime &time);
// The local name up to its first dot.
QString baseName(const QString &localName);

// The phone's numbers travel as texts: a decimal text gives its value, any
// other value (a JSON number included) 0.
int textNumber(const QJsonValue &value);

// The size of the entry of "resolution_info" whose mode is the current mode,
// the first that matches; the default size when none does or the reply is
// not a JSON document.
QSize captureSize(const QByteArray &resolutions, const QJsonValue &currentMode);

// "screencap -w <w> -h <h> -o <name on the phone>".
QByteArray captureCommand(QSize size);

} // namespace ScreenshotFiles
