/*
 * Answers the audio session calls from public fields, which a test sets beforehand and reads
 * afterwards.
 */
#pragma once

#include "platform/AudioPlatform.h"

// An audio session whose results a test sets. Installs itself for its lifetime.
class FakeAudioPlatform : public AudioPlatform
{
public:
    FakeAudioPlatform() { AudioPlatform::setInstance(this); }
    ~FakeAudioPlatform() override { AudioPlatform::setInstance(nullptr); }
    FakeAudioPlatform(const FakeAudioPlatform &) = delete;
    FakeAudioPlatform &operator=(const FakeAudioPlatform &) = delete;

    HRESULT openDefaultPlaybackDevice() override { return openResult; }
    // Fills in the value even when readResult is a failure, so callers have to look at the result.
    HRESULT getSessionMute(bool *value) override
    {
        *value = muted;
        return readResult;
    }
    HRESULT setSessionMute(bool value) override
    {
        ++setCalls;
        // A negative HRESULT means failure: the mute state then stays, though the attempt is still
        // counted.
        if (writeResult >= 0)
            muted = value;
        return writeResult;
    }

    HRESULT openResult = kOk;
    HRESULT readResult = kOk;
    HRESULT writeResult = kOk;
    bool muted = false;
    int setCalls = 0;
};
