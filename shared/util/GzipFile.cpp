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

// Hands what from inflates to sink; false on a broken or over-long archive.
// With allMembers, members that follow the first are inflated too.
bool inflateGzip(QFile &from, const std::function<bool(const char *, qint64)> &sink, qint64 limit,
                 bool allMembers)
{
    GzipInflateStream inflater;
    if (!inflater.ready)
        return false;
    z_stream &stream = inflater.stream;
    QByteArray input(kGunzipChunkBytes, Qt::Uninitialized);
    QByteArray output(kGunzipChunkBytes, Qt::Uninitialized);
    qint64 written = 0;
    int result = Z_OK;
    while (true) {
        if (stream.avail_in == 0) {
            const qint64 n = from.read(input.data(), input.size());
            if (n < 0)
                return false;
            if (n == 0)
                return result == Z_STREAM_END; // the archive ends early, or here
            stream.next_in = reinterpret_cast<Bytef *>(input.data());
            stream.avail_in = uInt(n);
        }
        if (result == Z_STREAM_END) {
            if (!allMembers)
                return true;
            if (inflateReset(&stream) != Z_OK)
                return false;
        }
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
            if (produced > 0 && !sink(output.constData(), produced))
                return false;
        } while (stream.avail_out == 0 && result != Z_STREAM_END);
        // Z_BUF_ERROR with input left means no progress at all.
        if (result == Z_BUF_ERROR && stream.avail_in > 0)
            return false;
    }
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
    const auto write = [&out](const char *data, qint64 size) { return out.write(data, size) == size; };
    if (!inflateGzip(in, write, limit, false)) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool gunzipInto(const QString &from, const std::function<bool(const char *, qint64)> &sink, qint64 limit)
{
    QFile in(from);
    return in.open(QIODevice::ReadOnly) && inflateGzip(in, sink, limit, true);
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
