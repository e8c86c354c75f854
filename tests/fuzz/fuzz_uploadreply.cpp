// The upload channel's reply after the status: status group, offset in resume
// mode, free text. However the reads fall, the reply reads the same.
#include "FuzzSupport.h"

#include "channels/UploadReply.h"

namespace {
bool same(const UploadReply &a, const UploadReply &b)
{
    return a.hasStatus() == b.hasStatus() && a.status() == b.status() && a.hasOffset() == b.hasOffset()
        && a.offset() == b.offset() && a.text() == b.text() && a.isComplete() == b.isComplete();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the mode and where the reads split.
    const bool withOffset = data[0] & 1;
    const QByteArray reply = FuzzSupport::bytes(data + 1, size - 1);

    UploadReply whole(withOffset);
    whole.feed(reply);
    const int step = 1 + (data[0] >> 1) % 13;
    UploadReply pieces(withOffset);
    for (int at = 0; at < reply.size(); at += step)
        pieces.feed(reply.mid(at, step));
    if (!same(whole, pieces))
        FuzzSupport::fail("the reply reads differently when split");
    if (whole.hasStatus() && (whole.status() < 0 || whole.status() > 9))
        FuzzSupport::fail("a status outside one decimal digit");
    return 0;
}
