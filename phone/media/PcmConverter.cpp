/*
 * Converts a stream of PCM chunks to the target format, copying sound that already has it and
 * resampling the rest by linear interpolation. The constructor settles once whether the input is
 * readable and how far each output frame advances in it. convert() then decodes whole frames to
 * floats, interpolates and writes 16-bit pairs. A cut frame, the last decoded frame and the
 * position carry over to the next call, so chunks must come in stream order.
 */
#include "media/PcmConverter.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {
constexpr int kTargetRate = 44100;

qint16 toSample(float value)
{
    // 1.0 gives 32767 and -1.0 gives -32767; the bound keeps the cast within 16 bits.
    const float scaled = std::round(value * 32767.0f);
    return qint16(qBound(-32768.0f, scaled, 32767.0f));
}
} // namespace

QAudioFormat PcmConverter::targetFormat()
{
    QAudioFormat format;
    format.setSampleRate(kTargetRate);
    format.setChannelCount(2);
    format.setSampleSize(16);
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    return format;
}

PcmConverter::PcmConverter(const QAudioFormat &input)
    : m_input(input)
{
    const int size = input.sampleSize();
    const bool readable = (input.sampleType() == QAudioFormat::SignedInt && (size == 8 || size == 16 || size == 32))
        || (input.sampleType() == QAudioFormat::UnSignedInt && (size == 8 || size == 16 || size == 32))
        || (input.sampleType() == QAudioFormat::Float && size == 32);
    m_usable = readable && input.sampleRate() > 0 && input.channelCount() > 0
        && (input.codec().isEmpty() || input.codec() == QLatin1String("audio/pcm"));
    // The frame size stays 0 for such a format, so convert() must test m_usable before it divides
    // by it.
    if (!m_usable)
        return;
    m_inputFrameBytes = input.channelCount() * size / 8;
    // Input frames per output frame: 22050 Hz gives 0.5, 88200 Hz gives 2.
    m_step = double(input.sampleRate()) / kTargetRate;
    const QAudioFormat target = targetFormat();
    m_passThrough = input.sampleRate() == target.sampleRate() && input.channelCount() == target.channelCount()
        && size == target.sampleSize() && input.sampleType() == target.sampleType()
        && input.byteOrder() == target.byteOrder();
}

float PcmConverter::sampleAt(const char *at) const
{
    const bool little = m_input.byteOrder() == QAudioFormat::LittleEndian;
    const bool isSigned = m_input.sampleType() == QAudioFormat::SignedInt;
    switch (m_input.sampleSize()) {
    case 8:
        // Unsigned sound has its silence in the middle of the range: 128 becomes 0 and 0 becomes
        // -1.
        return isSigned ? qint8(*at) / 128.0f : (quint8(*at) - 128) / 128.0f;
    case 16: {
        const quint16 raw = little ? qFromLittleEndian<quint16>(at) : qFromBigEndian<quint16>(at);
        return isSigned ? qint16(raw) / 32768.0f : (int(raw) - 32768) / 32768.0f;
    }
    default: {
        const quint32 raw = little ? qFromLittleEndian<quint32>(at) : qFromBigEndian<quint32>(at);
        // The bytes are put in order as an integer first and only then read as a float. NaN and
        // infinity become silence, so toSample() never sees them.
        if (m_input.sampleType() == QAudioFormat::Float) {
            float value;
            std::memcpy(&value, &raw, sizeof value);
            return std::isfinite(value) ? qBound(-1.0f, value, 1.0f) : 0.0f;
        }
        return isSigned ? float(qint32(raw) / 2147483648.0) : float((double(raw) - 2147483648.0) / 2147483648.0);
    }
    }
}

QByteArray PcmConverter::convert(const char *data, int len)
{
    if (!m_usable || len <= 0)
        return QByteArray();
    // The short way is open only when no cut frame is waiting and this chunk ends on a frame
    // border; otherwise the bytes must be joined first.
    if (m_passThrough && m_partial.isEmpty() && len % m_inputFrameBytes == 0)
        return QByteArray(data, len);

    m_partial.append(data, len);
    // With 4-byte frames, 10 bytes make 2 whole frames and the other 2 bytes wait for the next
    // chunk.
    const int whole = m_partial.size() / m_inputFrameBytes;
    if (m_passThrough) {
        const QByteArray out = m_partial.left(whole * m_inputFrameBytes);
        m_partial.remove(0, out.size());
        return out;
    }
    const int sampleBytes = m_input.sampleSize() / 8;
    m_frames.clear();
    // The previous chunk's last frame becomes index 0, so interpolation runs across the chunk
    // border without a gap.
    if (m_haveLast)
        m_frames.append(m_last);
    for (int i = 0; i < whole; ++i) {
        const char *frame = m_partial.constData() + i * m_inputFrameBytes;
        Frame f;
        f.left = sampleAt(frame);
        // Mono goes to both sides; channels after the second are dropped.
        f.right = m_input.channelCount() > 1 ? sampleAt(frame + sampleBytes) : f.left;
        m_frames.append(f);
    }
    m_partial.remove(0, whole * m_inputFrameBytes);
    // Interpolation needs two frames. A single one is kept for the next call, and the position
    // stays as it is.
    if (m_frames.size() < 2) {
        if (!m_frames.isEmpty()) {
            m_last = m_frames.last();
            m_haveLast = true;
        }
        return QByteArray();
    }

    // Linear interpolation between the two input frames around each output.
    QByteArray out;
    out.reserve(int((m_frames.size() / m_step + 2) * 4));
    const int lastIndex = m_frames.size() - 1;
    // The strict bound keeps i + 1 inside the list. Three frames at step 0.5 give outputs at 0,
    // 0.5, 1 and 1.5.
    while (m_phase < lastIndex) {
        const int i = int(m_phase);
        const float t = float(m_phase - i);
        const Frame &a = m_frames.at(i);
        const Frame &b = m_frames.at(i + 1);
        char sample[4];
        qToLittleEndian<qint16>(toSample(a.left + (b.left - a.left) * t), sample);
        qToLittleEndian<qint16>(toSample(a.right + (b.right - a.right) * t), sample + 2);
        out.append(sample, 4);
        m_phase += m_step;
    }
    // Counts the position from the kept frame, which is index 0 next time. Four frames at step 2
    // give outputs at 0 and 2, and 4 - 3 leaves 1.
    m_phase -= lastIndex;
    m_last = m_frames.last();
    m_haveLast = true;
    return out;
}
