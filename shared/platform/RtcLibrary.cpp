/*
 * Hands out the video library: the installed replacement, or else one built with the path of
 * librtc.so on the first call that needs it.
 */
#include "platform/RtcLibrary.h"

#include "platform/LinuxRtcLibrary.h"
#include "util/AppFolder.h"

#include <atomic>

namespace {
std::atomic<RtcLibrary *> installed{nullptr};
} // namespace

RtcLibrary::~RtcLibrary() = default;

RtcLibrary *RtcLibrary::instance()
{
    if (RtcLibrary *library = installed.load())
        return library;
    static LinuxRtcLibrary loaded(AppFolder::filePath(QStringLiteral("librtc.so")));
    return &loaded;
}

void RtcLibrary::setInstance(RtcLibrary *library)
{
    installed.store(library);
}
