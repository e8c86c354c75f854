/*
 * Reads the microphone ring that the window creates in shared memory. attach() finds the segment
 * by project word and process id, skips old sound and sets ready, which lets the writer begin.
 * take() then copies out unread bytes and moves the read offset on; the destructor clears ready
 * again.
 */
#include "RtcSoundRing.h"

#include "MicrophoneRing.h"

#include <QCoreApplication>
#include <QDebug>

#include <cstring>

#include <dlfcn.h>

namespace {
// The project word is the process's exported data, as the window's library names it.
const char *projectWord()
{
    // dlsym gives the address of the exported pointer variable, not the string, hence the second
    // dereference.
    const auto *exported = static_cast<const char *const *>(dlsym(RTLD_DEFAULT, "projectName"));
    return exported ? *exported : nullptr;
}
} // namespace

RtcSoundRing::~RtcSoundRing()
{
    // Must come before detach(), after which the header is no longer mapped.
    if (m_header)
        MicrophoneRing::store(m_header, MicrophoneRing::kReadyOffset, 0);
    m_header = nullptr;
    m_segment.detach();
}

bool RtcSoundRing::attach()
{
    if (m_header)
        return true;
    const char *project = projectWord();
    if (!project)
        return false;
    m_segment.setKey(MicrophoneRing::key(project, QCoreApplication::applicationPid()));
    if (!m_segment.attach(QSharedMemory::ReadWrite)) {
        noteRefusal();
        return false;
    }
    // Checked before any access, since the offsets may point anywhere in a full-sized ring.
    if (m_segment.size() < MicrophoneRing::kSegmentBytes) {
        qWarning() << "rtc: the microphone ring is too small:" << m_segment.size();
        m_segment.detach();
        return false;
    }
    // The window clears a ring it takes over under the same lock.
    if (!m_segment.lock()) {
        noteRefusal();
        m_segment.detach();
        return false;
    }
    m_header = static_cast<char *>(m_segment.data());
    // Sound written before anyone listened is not sent.
    const qint32 w = MicrophoneRing::load(m_header, MicrophoneRing::kWriteOffset);
    MicrophoneRing::store(m_header, MicrophoneRing::kReadOffset, MicrophoneRing::validOffset(w) ? w : 0);
    // Set last, so the writer starts only once the read offset is in place.
    MicrophoneRing::store(m_header, MicrophoneRing::kReadyOffset, 1);
    m_segment.unlock();
    return true;
}

void RtcSoundRing::noteRefusal()
{
    // No ring yet is the normal case before the window makes it, so it is not logged.
    if (m_segment.error() == QSharedMemory::NotFound || m_segment.errorString() == m_lastRefusal)
        return;
    m_lastRefusal = m_segment.errorString();
    qWarning().noquote() << "rtc: microphone ring:" << m_lastRefusal;
}

QByteArray RtcSoundRing::take(int max)
{
    using namespace MicrophoneRing;
    if (!m_header || max <= 0)
        return QByteArray();
    const qint32 w = load(m_header, kWriteOffset);
    qint32 r = load(m_header, kReadOffset);
    // A bad offset in the shared header yields no sound instead of a read outside the ring.
    if (!validOffset(w) || !validOffset(r))
        return QByteArray();
    int n = unread(r, w);
    if (n == 0)
        return QByteArray();
    if (n > max) {
        // With r = 4194300 and w = 100, n is 104; a max of 40 moves r on by 64, wrapping to 60, so
        // bytes 60 to 99 are taken.
        r = (r + n - max) % kRingBytes;
        n = max;
    }
    QByteArray bytes(n, Qt::Uninitialized);
    const char *ring = m_header + kHeaderBytes;
    // The part up to the ring's end, then the rest from its start: 4 and 100 bytes for r = 4194300
    // and n = 104.
    const int first = qMin(n, kRingBytes - r);
    std::memcpy(bytes.data(), ring + r, size_t(first));
    std::memcpy(bytes.data() + first, ring, size_t(n - first));
    // Stored only after copying, because the writer may overwrite the space as soon as it sees the
    // new offset.
    store(m_header, kReadOffset, (r + n) % kRingBytes);
    return bytes;
}
