#pragma once

#include "media/AudioEnvironment.h"

#include <QAudioDeviceInfo>
#include <QObject>

#include <atomic>
#include <memory>

class AudioSource;
class GuestAudioDevice;

// Opens the default input device and records it into a GuestAudioDevice, on a
// thread of its own (the recording's writes run there). device() and
// isCapturing() may be read from any thread.
class AudioInputPlayer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRingBytes = 40960;

    explicit AudioInputPlayer(const AudioEnvironment &environment);
    ~AudioInputPlayer() override;

    // Null until the first start.
    GuestAudioDevice *device() const { return m_device.load(); }
    bool isCapturing() const { return m_capturing.load(); }
    // The last start found no microphone to record: none, or no sound server
    // to reach one through. Cleared by a start that records.
    bool foundNoMicrophone() const { return m_noMicrophone.load(); }
    // A start is asked for or under way.
    bool isStarting() const { return m_starting.load(); }
    // Asks for a start on the player's thread without waiting for it; false
    // when one is already asked for or under way.
    bool requestStart();
    // No start begins after this (any thread): a player left to end by itself
    // must not open a device while the program ends.
    void close() { m_closed = true; }

signals:
    void sig_updateInputDevice(const QAudioDeviceInfo &deviceInfo, bool bEnable);

public slots:
    void onStartPlay();
    void onStopPlay();

private:
    const AudioEnvironment m_environment;
    std::atomic<GuestAudioDevice *> m_device{nullptr};
    std::unique_ptr<AudioSource> m_recording;
    std::atomic<bool> m_capturing{false};
    std::atomic<bool> m_noMicrophone{false};
    std::atomic<bool> m_starting{false};
    std::atomic<bool> m_closed{false};
};
