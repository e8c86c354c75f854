#include "platform/LinuxAudioPlatform.h"

HRESULT LinuxAudioPlatform::openDefaultPlaybackDevice()
{
    return kOk;
}

HRESULT LinuxAudioPlatform::getSessionMute(bool *muted)
{
    *muted = m_muted.load();
    return kOk;
}

HRESULT LinuxAudioPlatform::setSessionMute(bool muted)
{
    m_muted.store(muted);
    return kOk;
}
