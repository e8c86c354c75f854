// A phone window's request stream on the window link. Split at any point, or
// read byte by byte, the stream gives the same requests.
#include "FuzzSupport.h"

#include "windowlink/WindowLinkRequestStream.h"

namespace {

QStringList requestsOf(const QList<QByteArray> &reads)
{
    WindowLinkRequestStream stream;
    QStringList requests;
    for (const QByteArray &read : reads) {
        if (!stream.feed(read))
            FuzzSupport::fail("a small stream passed the cap");
        while (stream.hasRequest())
            requests << stream.takeRequest();
    }
    return requests;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QStringList whole = requestsOf({ bytes });

    QList<QByteArray> single;
    for (char c : bytes)
        single << QByteArray(1, c);
    if (requestsOf(single) != whole)
        FuzzSupport::fail("byte-by-byte reads give other requests");

    // Every split point of short streams; a spread of them for long ones.
    const int step = bytes.size() <= 512 ? 1 : bytes.size() / 257;
    for (int at = 1; at < bytes.size(); at += step) {
        if (requestsOf({ bytes.left(at), bytes.mid(at) }) != whole)
            FuzzSupport::fail("a split read gives other requests");
    }
    for (const QString &request : whole) {
        if (request.isEmpty() || request.contains(QChar(0)))
            FuzzSupport::fail("an empty request or one with a zero");
    }
    return 0;
}
