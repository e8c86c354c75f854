#pragma once

#include "platform/AudioPlatform.h"

#include <QMutex>

#include <atomic>
#include <functional>

// The process's session mute kept in the process itself: the sound server
// has no per-process session to address before the process plays, so the
// process's own audio output reads isMuted() and stays silent while it is set.
// An output that cannot read it (a library of its own) is told through the
// listener.
class DEVOD_EXPORT LinuxAudioPlatform : public AudioPlatform
{
public:
    using MuteListener = std::function<void(bool muted)>;

    HRESULT openDefaultPlaybackDevice() override;
    HRESULT getSessionMute(bool *muted) override;
    HRESULT setSessionMute(bool muted) override;

    bool isMuted() const { return m_muted.load(); }
    // Called at once with the current state, then on every change, on the
    // changing thread.
    void setMuteListener(MuteListener listener);

private:
    std::atomic<bool> m_muted { false };
    QMutex m_listenerMutex;
    MuteListener m_listener;
};
