#pragma once

#include "platform/PrivateSharedMemory.h"

#include <QByteArray>
#include <QString>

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
    // False while the window has not made it, or when the segment under its
    // key is not this user's alone.
    bool attach();
    bool isAttached() const { return m_header != nullptr; }
    // What the writer added since the last take; when that is more than max
    // bytes, only the newest max.
    QByteArray take(int max);

private:
    void noteRefusal();

    PrivateSharedMemory m_segment;
    char *m_header = nullptr;
    // Said once, not at every try.
    QString m_lastRefusal;
};
