// The preview stream: pictures ended by a marker, read in pieces of any size.
// The newest picture and what is left over do not depend on the split.
#include "FuzzSupport.h"

#include "preview/PreviewPace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray stream = FuzzSupport::bytes(data + 1, size - 1);

    PreviewPace::FrameAssembler whole;
    QByteArray wholeFrame;
    const bool wholeDone = whole.feed(stream, &wholeFrame);

    const int step = 1 + data[0] % 31;
    PreviewPace::FrameAssembler pieces;
    QByteArray lastFrame;
    bool anyDone = false;
    for (int at = 0; at < stream.size(); at += step) {
        QByteArray frame;
        if (pieces.feed(stream.mid(at, step), &frame)) {
            anyDone = true;
            lastFrame = frame;
        }
    }
    if (wholeDone != anyDone || (wholeDone && wholeFrame != lastFrame) || whole.pending() != pieces.pending())
        FuzzSupport::fail("the pictures depend on how the stream was split");
    if (wholeFrame.contains(PreviewPace::FrameAssembler::kEndMarker))
        FuzzSupport::fail("a picture holds the end marker");
    return 0;
}
