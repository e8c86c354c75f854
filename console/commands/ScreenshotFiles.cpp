#include "commands/ScreenshotFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <zlib.h>

namespace {
constexpr int kGunzipChunk = 64 * 1024;

struct InflateStream
{
    z_stream stream {};
    bool ready = false;

    InflateStream()
    {
        // 16 above the window bits: a gzip header and trailer, nothing else.
        ready = inflateInit2(&stream, 15 + 16) == Z_OK;
    }
    ~InflateStream()
    {
        if (ready)
            inflateEnd(&stream);
    }
};

// Writes what from inflates into out; false on a broken or over-long archive.
bool inflateInto(QFile &from, QSaveFile &out, qint64 limit)
{
    InflateStream inflater;
    if (!inflater.ready)
        return false;
    z_stream &stream = inflater.stream;
    QByteArray input(kGunzipChunk, Qt::Uninitialized);
    QByteArray output(kGunzipChunk, Qt::Uninitialized);
    qint64 written = 0;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        const qint64 n = from.read(input.data(), input.size());
        if (n <= 0)
            return false; // the archive ends early
        stream.next_in = reinterpret_cast<Bytef *>(input.data());
        stream.avail_in = uInt(n);
        do {
            stream.next_out = reinterpret_cast<Bytef *>(output.data());
            stream.avail_out = uInt(output.size());
            result = inflate(&stream, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return false;
            const qint64 produced = output.size() - qint64(stream.avail_out);
            written += produced;
            if (written > limit)
                return false;
            if (out.write(output.constData(), produced) != produced)
                return false;
        } while (stream.avail_out == 0 && result != Z_STREAM_END);
    }
    return true;
}
} // namespace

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

bool gunzipFile(const QString &from, const QString &to, qint64 limit)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Written beside the target and renamed at the end: a broken archive
    // leaves no half picture.
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (!inflateInto(in, out, limit)) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace ScreenshotFiles
