#pragma once

#include "devod_global.h"

#include <QtGlobal>

// Result codes of the audio calls keep their system values: 0 or above is
// success, below 0 a failure.
using HRESULT = qint32;
using BOOL = int;

// This process's audio session on the default playback device. Code calls
// instance(); tests install a fake with setInstance().
class DEVOD_EXPORT AudioPlatform
{
public:
    static constexpr HRESULT kOk = 0;
    // No such device (ERROR_NOT_FOUND as a result code).
    static constexpr HRESULT kNotFound = HRESULT(0x80070490u);

    virtual ~AudioPlatform();

    // Opens the default playback device and its session control.
    virtual HRESULT openDefaultPlaybackDevice() = 0;
    virtual HRESULT getSessionMute(bool *muted) = 0;
    virtual HRESULT setSessionMute(bool muted) = 0;

    static AudioPlatform *instance();
    // Not owned; null restores the system's own implementation.
    static void setInstance(AudioPlatform *platform);
};
