// The video connection's packets after the login: frames and sound, read in
// pieces of any size. What is taken does not depend on the split, and no
// packet is longer than its kind allows.
#include "FuzzSupport.h"

#include "platform/rtc/RtcWire.h"

#include <QList>
#include <QPair>

namespace {
using Taken = QList<QPair<int, QByteArray>>;

// The packets taken, and whether the stream turned out broken.
bool takeAll(QByteArray &buffer, Taken *taken)
{
    RtcWire::Packet kind;
    QByteArray payload;
    int got;
    while ((got = RtcWire::takePacket(buffer, &kind, &payload)) > 0) {
        const int limit = kind == RtcWire::Packet::Sound ? RtcWire::kMaxSoundBytes : RtcWire::kMaxFrameBytes;
        if (payload.isEmpty() || payload.size() > limit)
            FuzzSupport::fail("a packet beyond its kind's length");
        *taken << qMakePair(int(kind), payload);
    }
    return got < 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray stream = FuzzSupport::bytes(data + 1, size - 1);

    QByteArray whole = stream;
    Taken wholeTaken;
    const bool wholeBroken = takeAll(whole, &wholeTaken);

    const int step = 1 + data[0] % 29;
    QByteArray pieces;
    Taken pieceTaken;
    bool pieceBroken = false;
    for (int at = 0; at < stream.size() && !pieceBroken; at += step) {
        pieces += stream.mid(at, step);
        pieceBroken = takeAll(pieces, &pieceTaken);
    }
    if (wholeBroken != pieceBroken || wholeTaken != pieceTaken || (!wholeBroken && whole != pieces))
        FuzzSupport::fail("the packets depend on how the stream was split");
    return 0;
}
