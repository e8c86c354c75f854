#pragma once

// Header only: the support library itself needs no part of the video library.

#include "PcmAnalysis.h"
#include "TestWaits.h"
#include "platform/PrivateSharedMemory.h"
#include "platform/rtc/MicrophoneRing.h"
#include "platform/rtc/RtcWire.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QtTest>

// A microphone ring's reader, as the video library is: ready while attached,
// owns the read offset.
class MicrophoneRingReader
{
public:
    explicit MicrophoneRingReader(const QString &key)
        : m_segment(key)
    {
    }
    bool attach()
    {
        if (!m_segment.attach())
            return false;
        using namespace MicrophoneRing;
        store(m_segment.data(), kReadOffset, load(m_segment.data(), kWriteOffset));
        store(m_segment.data(), kReadyOffset, 1);
        return true;
    }
    QByteArray take()
    {
        using namespace MicrophoneRing;
        char *header = static_cast<char *>(m_segment.data());
        const qint32 w = load(header, kWriteOffset);
        const qint32 r = load(header, kReadOffset);
        QByteArray bytes;
        for (qint32 at = r; at != w; at = (at + 1) % kRingBytes)
            bytes += header[kHeaderBytes + at];
        store(header, kReadOffset, w);
        return bytes;
    }
    // The next stretch of at least the given bytes, once enough came; what
    // waited in the ring before is dropped.
    QByteArray collect(int bytes)
    {
        take();
        QByteArray heard;
        QDeadlineTimer deadline(TestWaits::reply);
        while (heard.size() < bytes && !deadline.hasExpired()) {
            heard += take();
            QTest::qWait(20);
        }
        return heard;
    }

    // A tone of hz heard: its pitch and a level well above silence.
    static bool carriesTone(const QByteArray &pcm, double hz)
    {
        return qAbs(PcmAnalysis::frequency(pcm) - hz) < hz * 0.03 && RtcWire::soundLevel(pcm) > 0.01;
    }
    static QByteArray describe(const QByteArray &pcm)
    {
        return QByteArray::number(pcm.size()) + " bytes, " + QByteArray::number(PcmAnalysis::frequency(pcm))
            + " Hz, level " + QByteArray::number(RtcWire::soundLevel(pcm));
    }

private:
    PrivateSharedMemory m_segment;
};
