/*
 * Feeds hand-made PCM in several formats through PcmConverter and compares the result with samples
 * worked out beforehand. A table pairs a format and its input bytes with the expected left and
 * right samples, and each row runs twice through fresh converters, once whole and once byte by
 * byte. A second test resamples one-second sines and checks length, pitch, loudness and
 * independence from the chunk size. The helpers write sample bytes in explicit little-endian
 * order, so the inputs are the same on any machine.
 */
#include "PcmAnalysis.h"
#include "platform/rtc/RtcWire.h"
#include "media/PcmConverter.h"

#include <QtEndian>
#include <QtTest>

#include <cmath>

namespace {

QAudioFormat pcmFormat(int rate, int channels, int size, QAudioFormat::SampleType type,
                       QAudioFormat::Endian order = QAudioFormat::LittleEndian)
{
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    format.setSampleSize(size);
    format.setSampleType(type);
    format.setByteOrder(order);
    format.setCodec(QStringLiteral("audio/pcm"));
    return format;
}

// A lone byte at the end is dropped, and empty output gives an empty list, which is what the rows
// for unsupported formats expect.
QList<int> samplesOf(const QByteArray &s16le)
{
    QList<int> samples;
    for (int i = 0; i + 1 < s16le.size(); i += 2)
        samples << qFromLittleEndian<qint16>(s16le.constData() + i);
    return samples;
}

QByteArray floats(std::initializer_list<float> values)
{
    QByteArray bytes;
    for (float value : values) {
        char raw[4];
        qToLittleEndian<float>(value, raw);
        bytes.append(raw, 4);
    }
    return bytes;
}

// A sine of hz at rate, mono, 16-bit little-endian.
QByteArray monoSine(int hz, int rate, int frames)
{
    QByteArray bytes(frames * 2, '\0');
    for (int i = 0; i < frames; ++i)
        qToLittleEndian<qint16>(qint16(std::lround(12000 * std::sin(2 * M_PI * hz * i / rate))), bytes.data() + i * 2);
    return bytes;
}

} // namespace


// What a device that forces its own format records becomes in the ring:
// 44100 Hz, stereo, 16-bit little-endian, whatever the chunks.
class TestPcmConverter : public QObject
{
    Q_OBJECT
private slots:
    void sampleFormats_data();
    void sampleFormats();
    void otherRatesKeepPitchAndLength();
};

void TestPcmConverter::sampleFormats_data()
{
    QTest::addColumn<QAudioFormat>("format");
    QTest::addColumn<QByteArray>("input");
    // Output samples, left and right, of every frame but the last, which a
    // resampler keeps until the next chunk.
    QTest::addColumn<QList<int>>("expected");

    QByteArray stereo;
    for (qint16 v : {100, -200, 300, -400}) {
        char raw[2];
        qToLittleEndian<qint16>(v, raw);
        stereo.append(raw, 2);
    }
    // Passed through whole, the last frame included.
    QTest::newRow("the ring's own format") << PcmConverter::targetFormat() << stereo
                                           << QList<int>{100, -200, 300, -400};
    // In little-endian order e8 03 is 1000 and 18 fc is 0xfc18, -1000. The closing 0000 is the
    // frame the resampler holds back, so it is missing from the expected list.
    QTest::newRow("mono is heard on both sides")
        << pcmFormat(44100, 1, 16, QAudioFormat::SignedInt) << QByteArray::fromHex("e803 18fc 0000")
        << QList<int>{1000, 1000, -1000, -1000};
    // Silence is 0x80 here: 0xc0 lies 64 above it and 64 * 256 = 16384, 0x40 lies as far below.
    QTest::newRow("unsigned bytes") << pcmFormat(44100, 1, 8, QAudioFormat::UnSignedInt)
                                    << QByteArray::fromHex("80 c0 40 00") << QList<int>{0, 0, 16384, 16384, -16384, -16384};
    // The values fit a scale of 32767 with rounding: 0.5 gives 16383.5 and so 16384, -0.25 gives
    // -8191.75 and so -8192. 2.0 and -3.0 end at full scale, which is -32767 on the low side, not
    // -32768.
    QTest::newRow("floats, clipped") << pcmFormat(44100, 2, 32, QAudioFormat::Float)
                                     << floats({0.5f, -0.25f, 2.0f, -3.0f, 0.0f, 0.0f})
                                     << QList<int>{16384, -8192, 32767, -32767};
    QTest::newRow("big-endian") << pcmFormat(44100, 1, 16, QAudioFormat::SignedInt, QAudioFormat::BigEndian)
                                << QByteArray::fromHex("03e8 0000") << QList<int>{1000, 1000};
    QTest::newRow("first two of six channels")
        << pcmFormat(44100, 6, 16, QAudioFormat::SignedInt)
        << QByteArray::fromHex("0100 0200 0300 0400 0500 0600 0700 0800 0900 0a00 0b00 0c00") << QList<int>{1, 2};
    // Sixty bytes are ten whole frames of six, so the empty result comes from the format and not
    // from too little data.
    QTest::newRow("24-bit is not read") << pcmFormat(44100, 2, 24, QAudioFormat::SignedInt) << QByteArray(60, 'x')
                                        << QList<int>{};
    QTest::newRow("no rate") << pcmFormat(0, 2, 16, QAudioFormat::SignedInt) << stereo << QList<int>{};
}

void TestPcmConverter::sampleFormats()
{
    QFETCH(QAudioFormat, format);
    QFETCH(QByteArray, input);
    QFETCH(QList<int>, expected);

    PcmConverter whole(format);
    QCOMPARE(samplesOf(whole.convert(input.constData(), input.size())), expected);

    // A frame cut between two chunks comes out the same.
    PcmConverter split(format);
    QByteArray pieces;
    // One byte a call is the hardest split: a frame of the six-channel row arrives over twelve
    // calls, and the converter has to keep the incomplete part between them.
    for (int i = 0; i < input.size(); ++i)
        pieces += split.convert(input.constData() + i, 1);
    QCOMPARE(samplesOf(pieces), expected);
}

void TestPcmConverter::otherRatesKeepPitchAndLength()
{
    // One rate above 44100 and two below it, so samples are both dropped and filled in.
    for (int rate : {48000, 22050, 8000}) {
        const QByteArray input = monoSine(1000, rate, rate); // one second
        PcmConverter converter(pcmFormat(rate, 1, 16, QAudioFormat::SignedInt));
        QVERIFY(!converter.isPassThrough());
        const QByteArray out = converter.convert(input.constData(), input.size());
        // Short by at most the input frame held for the next chunk.
        const int held = 44100 / rate + 2;
        // Four bytes make one stereo output frame. The allowance grows as the rate falls, because
        // one held input frame covers more output: 2 frames at 48000 Hz, 4 at 22050 Hz, 7 at 8000
        // Hz.
        QVERIFY2(out.size() / 4 <= 44100 && out.size() / 4 >= 44100 - held, qPrintable(QString::number(out.size() / 4)));
        QVERIFY2(qAbs(PcmAnalysis::frequency(out) - 1000.0) < 5.0, qPrintable(QString::number(PcmAnalysis::frequency(out))));
        // A sine's RMS is its peak divided by the square root of 2, so a peak of 12000 gives about
        // 0.259 of full scale.
        QVERIFY(qAbs(RtcWire::soundLevel(out) - 12000 / 32768.0 / std::sqrt(2.0)) < 0.02);

        // Chunks of any size give the same sound.
        PcmConverter chunked(pcmFormat(rate, 1, 16, QAudioFormat::SignedInt));
        QByteArray pieces;
        // 333 is odd, so every second cut falls inside a 16-bit sample. The bytes must match
        // exactly, which needs the resampling position carried over from chunk to chunk.
        for (int at = 0; at < input.size(); at += 333)
            pieces += chunked.convert(input.constData() + at, qMin(333, input.size() - at));
        QCOMPARE(pieces, out);
    }
}

QTEST_GUILESS_MAIN(TestPcmConverter)
#include "tst_pcmconverter.moc"
