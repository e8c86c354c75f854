/*
 * Passes mute requests on to AudioPlatform once InitDevice has opened the device; until then
 * SetDeviceMute returns kNotFound and GetDeviceState answers 1.
 */
#include "config/ComputerMute.h"

ComputerMute *ComputerMute::m_instance = nullptr;

ComputerMute *ComputerMute::get()
{
    if (!m_instance)
        m_instance = new ComputerMute;
    return m_instance;
}

HRESULT ComputerMute::InitDevice()
{
    const HRESULT result = AudioPlatform::instance()->openDefaultPlaybackDevice();
    // A negative HRESULT means failure, so every success code counts as open, not just zero.
    m_deviceOpen = result >= 0;
    return result;
}

BOOL ComputerMute::GetDeviceState()
{
    if (!m_deviceOpen)
        return 1;
    bool muted = false;
    if (AudioPlatform::instance()->getSessionMute(&muted) < 0)
        return 1;
    m_mute = muted ? 1 : 0;
    return m_mute;
}

HRESULT ComputerMute::SetDeviceMute(int mute)
{
    if (!m_deviceOpen)
        return AudioPlatform::kNotFound;
    return AudioPlatform::instance()->setSessionMute(mute != 0);
}
