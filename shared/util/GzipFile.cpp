#include "util/GzipFile.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <zlib.h>

namespace {
constexpr int kGunzipChunkBytes = 64 * 1024;

struct GzipInflateStream
{
    z_stream stream {};
    bool ready = false;

    GzipInflateStream()
    {
        // 16 above the window bits: a gzip header and trailer, nothing else.
        ready = inflateInit2(&stream, 15 + 16) == Z_OK;
    }
    ~GzipInflateStream()
    {
        if (ready)
            inflateEnd(&stream);
    }
};

// Writes what from inflates into out; false on a broken or over-long archive.
bool inflateGzipInto(QFile &from, QSaveFile &out, qint64 limit)
{
    GzipInflateStream inflater;
    if (!inflater.ready)
        return false;
    z_stream &stream = inflater.stream;
    QByteArray input(kGunzipChunkBytes, Qt::Uninitialized);
    QByteArray output(kGunzipChunkBytes, Qt::Uninitialized);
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
    if (!inflateGzipInto(in, out, limit)) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

QByteArray gzipBytes(const QByteArray &bytes)
{
    z_stream stream {};
    // 16 above the window bits asks for a gzip header and trailer.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))) + 32, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.truncate(int(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}
