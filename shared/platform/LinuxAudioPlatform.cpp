/*
 * Keeps one mute flag that can be read without a lock, while the mutex puts changes and listener
 * calls in one order.
 */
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
    // Held while the listener runs, so a listener must not call setSessionMute() or
    // setMuteListener(): QMutex is not recursive by default.
    QMutexLocker lock(&m_listenerMutex);
    const bool was = m_muted.exchange(muted);
    if (was != muted && m_listener)
        m_listener(muted);
    return kOk;
}

void LinuxAudioPlatform::setMuteListener(MuteListener listener)
{
    QMutexLocker lock(&m_listenerMutex);
    m_listener = std::move(listener);
    if (m_listener)
        m_listener(m_muted.load());
}
