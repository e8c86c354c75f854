// A phone window's answer to "getwindowrect": a frame read is written back
// the same, and read again gives the same frame.
#include "FuzzSupport.h"

#include "util/WindowFrameText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    WindowFrameText frame;
    if (!WindowFrameText::parse(FuzzSupport::bytes(data, size), &frame))
        return 0;
    if (frame.frame.width() <= 0 || frame.frame.height() <= 0)
        FuzzSupport::fail("a frame without area was read");
    WindowFrameText again;
    if (!WindowFrameText::parse(frame.format(), &again) || again.frame != frame.frame
        || again.minimised != frame.minimised)
        FuzzSupport::fail("a frame written back reads otherwise");
    return 0;
}
