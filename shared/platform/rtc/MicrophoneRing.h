#pragma once

#include "../SharedMemoryKeys.h"

#include <QString>
#include <QtGlobal>

// The shared-memory ring that carries the desktop microphone from the phone
// window (the writer) to the video library (the reader) in the same process.
// Header-only: the library depends on nothing but Qt.
//
// Layout: a header of three 32-bit little-endian integers, then the ring.
//   ready  (offset 0) set by the reader; the writer writes only while it is not 0
//   w      (offset 4) where the writer puts the next byte; only the writer stores it
//   r      (offset 8) where the reader takes the next byte; only the reader stores it
// The bytes from r up to w (wrapping) are unread; w = r means empty, so the
// writer always leaves one byte free. Each side publishes its offset with a
// release store after moving the bytes and reads the other's with an acquire load.
namespace MicrophoneRing {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the header is read as native integers");

constexpr int kReadyOffset = 0;
constexpr int kWriteOffset = 4;
constexpr int kReadOffset = 8;
constexpr int kHeaderBytes = 12;
constexpr int kRingBytes = 4 * 1024 * 1024;
constexpr int kSegmentBytes = kHeaderBytes + kRingBytes;

// The sound in the ring: 44100 Hz, 2 channels, 16-bit signed little-endian.
constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr int kBytesPerFrame = 4;
constexpr int kBytesPerSecond = kSampleRate * kBytesPerFrame;

// The shared-memory key of the user's process with this id.
inline QString key(const char *projectWord, qint64 processId, uint user = SharedMemoryKeys::currentUser())
{
    return SharedMemoryKeys::microphoneRing(projectWord, processId, user);
}

inline qint32 load(const void *header, int offset)
{
    return __atomic_load_n(reinterpret_cast<const qint32 *>(static_cast<const char *>(header) + offset),
                           __ATOMIC_ACQUIRE);
}

inline void store(void *header, int offset, qint32 value)
{
    __atomic_store_n(reinterpret_cast<qint32 *>(static_cast<char *>(header) + offset), value, __ATOMIC_RELEASE);
}

inline bool validOffset(qint32 offset)
{
    return offset >= 0 && offset < kRingBytes;
}

// Unread bytes between the reader's r and the writer's w.
inline int unread(qint32 r, qint32 w)
{
    return w >= r ? w - r : kRingBytes - r + w;
}

// Room the writer may fill without reaching r.
inline int room(qint32 r, qint32 w)
{
    return kRingBytes - 1 - unread(r, w);
}

} // namespace MicrophoneRing
