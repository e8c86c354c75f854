/*
 * Queues PCM from any thread and feeds it to the audio device from a timer on the player's own
 * thread. play() appends to m_pending under m_mutex, and each tick of run() writes as much of it
 * as the device has room for. The device is started at the first sound and stopped on mute, to be
 * started again by later sound.
 */
#include "RtcSoundPlayer.h"

#include "MicrophoneRing.h"

#include <QAudioOutput>
#include <QTimer>

#include <memory>

namespace {
constexpr int kFeedIntervalMs = 10;
// The output's own buffer, and what may wait beyond it, bound the delay.
constexpr int kOutputBufferBytes = MicrophoneRing::kBytesPerSecond / 5;
// One second of sound: 44100 * 4 = 176400 bytes.
constexpr int kMaxPendingBytes = MicrophoneRing::kBytesPerSecond;

QAudioFormat phoneSoundFormat()
{
    QAudioFormat format;
    format.setSampleRate(MicrophoneRing::kSampleRate);
    format.setChannelCount(MicrophoneRing::kChannels);
    format.setSampleSize(16);
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    return format;
}
} // namespace

RtcSoundPlayer::RtcSoundPlayer(MuteSource muted)
    : m_muted(std::move(muted))
{
    setObjectName(QStringLiteral("RtcSoundPlayer"));
}

RtcSoundPlayer::~RtcSoundPlayer()
{
    // run() uses the members, so its event loop must have ended before they are destroyed.
    quit();
    wait();
}

void RtcSoundPlayer::play(const QByteArray &pcm)
{
    QMutexLocker lock(&m_mutex);
    m_pending += pcm;
    if (m_pending.size() > kMaxPendingBytes) {
        const int drop = m_pending.size() - kMaxPendingBytes;
        // The oldest sound goes first, in whole frames so that the channels stay aligned. At 6
        // bytes over the limit 4 are dropped and 2 stay until later.
        m_pending.remove(0, drop - drop % MicrophoneRing::kBytesPerFrame);
    }
}

void RtcSoundPlayer::run()
{
    // Made on this thread, so its timers and notices run here.
    auto output = std::make_unique<QAudioOutput>(QAudioDeviceInfo::defaultOutputDevice(), phoneSoundFormat());
    output->setBufferSize(kOutputBufferBytes);
    QIODevice *into = nullptr;
    QTimer feed;
    feed.setInterval(kFeedIntervalMs);
    QObject::connect(&feed, &QTimer::timeout, [&] {
        // An empty MuteSource counts as not muted; calling it would throw.
        const bool muted = m_muted && m_muted();
        QByteArray bytes;
        {
            QMutexLocker lock(&m_mutex);
            if (muted)
                m_pending.clear();
            // A cheap shared copy, so that the device is written to without holding up play().
            bytes = m_pending;
        }
        // A muted output is closed, so that nothing it held plays on.
        if (muted) {
            if (into) {
                output->stop();
                into = nullptr;
            }
            return;
        }
        if (bytes.isEmpty())
            return;
        if (!into)
            into = output->start();
        if (!into)
            return;
        // Rounded down to whole frames: 1003 free bytes allow 1000.
        const int room = output->bytesFree() - output->bytesFree() % MicrophoneRing::kBytesPerFrame;
        const qint64 written = into->write(bytes.constData(), qMin(bytes.size(), room));
        if (written <= 0)
            return;
        QMutexLocker lock(&m_mutex);
        m_pending.remove(0, int(qMin<qint64>(written, m_pending.size())));
    });
    feed.start();
    // The timer fires only while this event loop runs; quit() in the destructor ends it.
    exec();
    feed.stop();
    output->stop();
}
