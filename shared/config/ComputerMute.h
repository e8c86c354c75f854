#pragma once

#include "devod_global.h"
#include "platform/AudioPlatform.h"

// Mutes the program's own audio session on the default playback device; the
// phone window uses it while the boss key hides it. Used from the GUI thread.
class DEVOD_EXPORT ComputerMute
{
public:
    ComputerMute() = default;

    static ComputerMute *get();

    HRESULT InitDevice();
    // Whether the session is muted; 1 when the device is not open or cannot say.
    BOOL GetDeviceState();
    HRESULT SetDeviceMute(int mute);

    static ComputerMute *m_instance;

private:
    bool m_deviceOpen = false;
    BOOL m_mute = 0;
};
