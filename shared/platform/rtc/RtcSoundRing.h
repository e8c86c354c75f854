#pragma once

#include <QByteArray>
#include <QSharedMemory>

// The reader's side of this process's microphone ring (MicrophoneRing.h): set
// ready while attached and own the read offset. The stream's thread only.
class RtcSoundRing
{
public:
    RtcSoundRing() = default;
    // Clears ready and lets the segment go.
    ~RtcSoundRing();
    RtcSoundRing(const RtcSoundRing &) = delete;
    RtcSoundRing &operator=(const RtcSoundRing &) = delete;

    // Attaches to the ring of this process, skips what it holds and sets ready.
    // False while the window has not made it.
    bool attach();
    bool isAttached() const { return m_header != nullptr; }
    // What the writer added since the last take; when that is more than max
    // bytes, only the newest max.
    QByteArray take(int max);

private:
    QSharedMemory m_segment;
    char *m_header = nullptr;
};
