#pragma once

#include "platform/AudioPlatform.h"

#include <atomic>

// The process's session mute kept in the process itself: the sound server
// has no per-process session to address before the process plays, so the
// process's own audio output reads isMuted() and stays silent while it is set.
class DEVOD_EXPORT LinuxAudioPlatform : public AudioPlatform
{
public:
    HRESULT openDefaultPlaybackDevice() override;
    HRESULT getSessionMute(bool *muted) override;
    HRESULT setSessionMute(bool muted) override;

    bool isMuted() const { return m_muted.load(); }

private:
    std::atomic<bool> m_muted { false };
};
