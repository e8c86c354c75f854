#include "PrivatePulseAudio.h"
#include "PcmAnalysis.h"
#include "platform/rtc/RtcWire.h"
#include "media/AudioClock.h"
#include "media/AudioDeviceProvider.h"
#include "media/AudioInputPlayer.h"
#include "media/AudioInputThread.h"
#include "media/AudioService.h"
#include "media/AudioSource.h"
#include "TestWaits.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <atomic>
#include <cmath>

namespace {

constexpr int kPushWaitMs = TestWaits::reply;

// A clock whose sleeps only move its tick; each is written down beside the
// chunks the sink receives, and still yields a moment, so a loop on it does not spin.
class StepClock : public AudioClock
{
public:
    qint64 nowMs() override { return m_now; }
    void sleepMs(int ms) override
    {
        note(QStringLiteral("sleep %1").arg(ms));
        m_now += ms;
        QThread::msleep(1);
    }
    void advance(int ms) { m_now += ms; }
    void note(const QString &event)
    {
        QMutexLocker lock(&m_mutex);
        m_events << event;
    }
    QStringList events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }
    int count(const QString &event) const { return events().count(event); }

private:
    std::atomic<qint64> m_now{1000};
    mutable QMutex m_mutex;
    QStringList m_events;
};

// Where the push thread's chunks go: written down on the clock, bytes kept.
class ChunkSink
{
public:
    explicit ChunkSink(StepClock *clock)
        : m_clock(clock)
    {
    }
    void write(const char *data, int len)
    {
        m_clock->note(QStringLiteral("write %1").arg(len));
        {
            QMutexLocker lock(&m_mutex);
            m_bytes.append(data, len);
            ++m_writes;
        }
        if (m_slowWrites > 0) {
            --m_slowWrites;
            m_clock->advance(AudioInputThread::kSlowWriteMs);
        }
    }
    int writes() const
    {
        QMutexLocker lock(&m_mutex);
        return m_writes;
    }
    QByteArray bytes() const
    {
        QMutexLocker lock(&m_mutex);
        return m_bytes;
    }
    void slowDown(int writes) { m_slowWrites = writes; }

private:
    StepClock *m_clock;
    mutable QMutex m_mutex;
    QByteArray m_bytes;
    int m_writes = 0;
    std::atomic<int> m_slowWrites{0};
};

class NoInputDevices : public AudioDeviceProvider
{
public:
    QAudioDeviceInfo defaultInputDevice() override
    {
        ++passes;
        return QAudioDeviceInfo();
    }
    int inputDeviceCount() override { return 0; }
    std::atomic<int> passes{0};
};

// The private sound server's devices, or none while they are away.
class SwitchableInputDevices : public AudioDeviceProvider
{
public:
    QAudioDeviceInfo defaultInputDevice() override
    {
        return present ? AudioDeviceProvider::system()->defaultInputDevice() : QAudioDeviceInfo();
    }
    int inputDeviceCount() override { return present ? AudioDeviceProvider::system()->inputDeviceCount() : 0; }
    std::atomic<bool> present{false};
};

// A recording that writes a 1 kHz tone in its format far faster than it is
// heard, from a timer on the recording's thread: the device's ring stays full
// and each read takes all it may.
class ToneSource : public AudioSource
{
public:
    explicit ToneSource(const QAudioFormat &format)
        : m_format(format)
    {
    }
    bool start(QIODevice *into) override
    {
        m_timer = std::make_unique<QTimer>();
        QObject::connect(m_timer.get(), &QTimer::timeout, [this, into] { into->write(nextBlock()); });
        m_timer->start(2);
        return true;
    }
    void stop() override { m_timer.reset(); }
    QAudioFormat format() const override { return m_format; }

private:
    QByteArray nextBlock()
    {
        const int frames = m_format.sampleRate() / 10;
        const int channels = m_format.channelCount();
        QByteArray block(frames * channels * 2, '\0');
        for (int i = 0; i < frames; ++i, ++m_frame) {
            const auto value =
                qint16(std::lround(12000 * std::sin(2 * M_PI * 1000.0 * m_frame / m_format.sampleRate())));
            for (int c = 0; c < channels; ++c)
                qToLittleEndian<qint16>(value, block.data() + (i * channels + c) * 2);
        }
        return block;
    }

    const QAudioFormat m_format;
    std::unique_ptr<QTimer> m_timer;
    qint64 m_frame = 0;
};

class ToneSources : public AudioSourceFactory
{
public:
    std::unique_ptr<AudioSource> create(const QAudioDeviceInfo &, const QAudioFormat &format, int) override
    {
        ++created;
        return std::make_unique<ToneSource>(forced.isValid() ? forced : format);
    }
    // The format a device insists on, when set.
    QAudioFormat forced;
    std::atomic<int> created{0};
};

// A sound server that holds the opening of a recording: each start waits
// until the thread that owns the service (the window's GUI thread) has
// answered a call of its own, and until the phone has been sent sound while
// a microphone may still be there, then fails; or gives up after a long while.
class HeldSource : public AudioSource
{
public:
    HeldSource(QObject *gui, std::atomic<int> *heldWhileGuiAnswered, const ChunkSink *sink)
        : m_gui(gui)
        , m_heldWhileGuiAnswered(heldWhileGuiAnswered)
        , m_sink(sink)
    {
    }
    bool start(QIODevice *) override
    {
        auto answered = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(m_gui, [answered] { *answered = true; }, Qt::QueuedConnection);
        QDeadlineTimer deadline(TestWaits::programShown);
        while (!*answered && !deadline.hasExpired())
            QThread::msleep(5);
        if (*answered)
            ++*m_heldWhileGuiAnswered;
        // Only a failed opening says there is no microphone: until the first
        // one, the phone hears silence, however late the push thread runs.
        while (m_sink->writes() == 0 && !deadline.hasExpired())
            QThread::msleep(5);
        return false;
    }
    void stop() override {}
    QAudioFormat format() const override { return QAudioFormat(); }

private:
    QObject *m_gui;
    std::atomic<int> *m_heldWhileGuiAnswered;
    const ChunkSink *m_sink;
};

class HeldSources : public AudioSourceFactory
{
public:
    HeldSources(QObject *gui, const ChunkSink *sink)
        : m_gui(gui)
        , m_sink(sink)
    {
    }
    std::unique_ptr<AudioSource> create(const QAudioDeviceInfo &, const QAudioFormat &, int) override
    {
        ++created;
        return std::make_unique<HeldSource>(m_gui, &heldWhileGuiAnswered, m_sink);
    }
    std::atomic<int> created{0};
    std::atomic<int> heldWhileGuiAnswered{0};

private:
    QObject *m_gui;
    const ChunkSink *m_sink;
};

} // namespace

// The push thread's pace and gate, the recording's restarts and the format
// the ring receives; the recording comes from a test source, the device from a
// private sound server.
class TestAudioPush : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void closedGateWritesNothingAndNoDeviceGivesSilence();
    void noMicrophoneToRecordSendsNothing();
    void recordedChunksSleepFourFifthsOfTheirLength();
    void slowWriteRestartsTheRecording();
    void forcedFormatIsConvertedForTheRing();
    void newPushThreadKeepsTheGate();
    void openingTheSinkCannotFollowIsTold();
    void stopWakesTheWatchAndRestartRecordsAgain();
    void heldRecordingLeavesTheWindowFree();

private:
    AudioEnvironment environment(std::shared_ptr<AudioDeviceProvider> devices);
    // Each chunk written is followed by the sleep its length asks for.
    void verifyPace(const QStringList &events);

    PrivatePulseAudio m_pulse;
    std::shared_ptr<StepClock> m_clock;
    std::shared_ptr<ChunkSink> m_sink;
    std::shared_ptr<ToneSources> m_sources;
};

void TestAudioPush::initTestCase()
{
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error()));
    m_pulse.useInThisProcess();
}

void TestAudioPush::init()
{
    m_clock = std::make_shared<StepClock>();
    m_sink = std::make_shared<ChunkSink>(m_clock.get());
    m_sources = std::make_shared<ToneSources>();
}

AudioEnvironment TestAudioPush::environment(std::shared_ptr<AudioDeviceProvider> devices)
{
    AudioEnvironment environment;
    environment.devices = std::move(devices);
    environment.sources = m_sources;
    environment.clock = m_clock;
    std::shared_ptr<ChunkSink> sink = m_sink;
    environment.sink = [sink](const char *data, int len) { sink->write(data, len); };
    return environment;
}

void TestAudioPush::verifyPace(const QStringList &events)
{
    for (int i = 0; i < events.size(); ++i) {
        if (!events.at(i).startsWith(QLatin1String("write ")))
            continue;
        const int length = events.at(i).mid(6).toInt();
        const int durationMs = length * 1000 / 176400;
        const int sleep = int(durationMs * 0.8);
        if (sleep > 0)
            QCOMPARE(events.value(i + 1), QStringLiteral("sleep %1").arg(sleep));
    }
}

void TestAudioPush::closedGateWritesNothingAndNoDeviceGivesSilence()
{
    AudioInputThread push(environment(std::make_shared<NoInputDevices>()));
    push.start();
    QTRY_VERIFY_WITH_TIMEOUT(m_clock->count(QStringLiteral("sleep 10")) >= 20, kPushWaitMs);
    QCOMPARE(m_sink->writes(), 0);

    push.setGate(true);
    QTRY_VERIFY_WITH_TIMEOUT(m_sink->writes() >= 6, kPushWaitMs);
    push.setGate(false);
    const int closedBefore = m_clock->count(QStringLiteral("sleep 10"));
    QTRY_VERIFY_WITH_TIMEOUT(m_clock->count(QStringLiteral("sleep 10")) >= closedBefore + 20, kPushWaitMs);
    const int written = m_sink->writes();
    QTRY_VERIFY_WITH_TIMEOUT(m_clock->count(QStringLiteral("sleep 10")) >= closedBefore + 40, kPushWaitMs);
    QCOMPARE(m_sink->writes(), written);
    push.stop();

    // 8820 zero bytes every 40 ms of the clock.
    const QStringList events = m_clock->events();
    QCOMPARE(events.count(QStringLiteral("write 8820")), written);
    QCOMPARE(events.count(QStringLiteral("sleep 40")), written);
    verifyPace(events);
    QCOMPARE(m_sink->bytes(), QByteArray(written * 8820, '\0'));
    QCOMPARE(m_sources->created.load(), 0);
}

void TestAudioPush::noMicrophoneToRecordSendsNothing()
{
    auto devices = std::make_shared<SwitchableInputDevices>();
    AudioInputThread push(environment(devices));
    push.setGate(true);
    push.start();
    // Nothing tried yet: silence.
    QTRY_VERIFY_WITH_TIMEOUT(m_sink->writes() >= 3, kPushWaitMs);

    // Tried, and there is no microphone: the phone hears nothing, not a quiet one.
    push.requestRecording();
    QTRY_VERIFY_WITH_TIMEOUT(push.player()->foundNoMicrophone() && !push.player()->isStarting(), kPushWaitMs);
    // Once the loop has seen it, no write follows.
    QTRY_VERIFY_WITH_TIMEOUT(m_clock->count(QStringLiteral("sleep 50")) >= 1, kPushWaitMs);
    const int quietFrom = m_clock->count(QStringLiteral("sleep 50"));
    const int written = m_sink->writes();
    QTRY_VERIFY_WITH_TIMEOUT(m_clock->count(QStringLiteral("sleep 50")) >= quietFrom + 20, kPushWaitMs);
    QCOMPARE(m_sink->writes(), written);
    QCOMPARE(m_sources->created.load(), 0);

    // A microphone that comes later is recorded and sent.
    devices->present = true;
    push.requestRecording();
    QTRY_VERIFY_WITH_TIMEOUT(push.player()->isCapturing(), kPushWaitMs);
    QVERIFY(!push.player()->foundNoMicrophone());
    QTRY_VERIFY_WITH_TIMEOUT(m_clock->count(QStringLiteral("write 4096")) >= 3, kPushWaitMs);
    push.stop();
}

void TestAudioPush::recordedChunksSleepFourFifthsOfTheirLength()
{
    AudioInputThread push(environment(AudioDeviceProvider::system()));
    emit push.sig_startRecord();
    QVERIFY(push.player()->isCapturing());
    push.setGate(true);
    push.start();
    QTRY_VERIFY_WITH_TIMEOUT(m_clock->count(QStringLiteral("write 4096")) >= 5, kPushWaitMs);
    push.stop();
    // A full read of 4096 bytes lasts 23 ms and is followed by 18 ms of sleep.
    const QStringList events = m_clock->events();
    QVERIFY(events.contains(QStringLiteral("sleep 18")));
    verifyPace(events);
}

void TestAudioPush::slowWriteRestartsTheRecording()
{
    m_sink->slowDown(1);
    AudioInputThread push(environment(AudioDeviceProvider::system()));
    emit push.sig_startRecord();
    push.setGate(true);
    push.start();
    QTRY_COMPARE_WITH_TIMEOUT(m_sources->created.load(), 2, kPushWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(push.player()->isCapturing(), kPushWaitMs);
    const int before = m_sink->writes();
    QTRY_VERIFY_WITH_TIMEOUT(m_sink->writes() > before + 5, kPushWaitMs);
    push.stop();
}

void TestAudioPush::forcedFormatIsConvertedForTheRing()
{
    QAudioFormat mono48k;
    mono48k.setSampleRate(48000);
    mono48k.setChannelCount(1);
    mono48k.setSampleSize(16);
    mono48k.setSampleType(QAudioFormat::SignedInt);
    mono48k.setByteOrder(QAudioFormat::LittleEndian);
    mono48k.setCodec(QStringLiteral("audio/pcm"));
    m_sources->forced = mono48k;

    AudioInputThread push(environment(AudioDeviceProvider::system()));
    emit push.sig_startRecord();
    push.setGate(true);
    push.start();
    QTRY_VERIFY_WITH_TIMEOUT(m_sink->bytes().size() >= 176400 / 2, kPushWaitMs);
    push.stop();
    const QByteArray heard = m_sink->bytes();
    QVERIFY2(qAbs(PcmAnalysis::frequency(heard) - 1000.0) < 10.0, qPrintable(QString::number(PcmAnalysis::frequency(heard))));
    QVERIFY(qAbs(RtcWire::soundLevel(heard) - 12000 / 32768.0 / std::sqrt(2.0)) < 0.02);
    // Both sides carry it.
    QCOMPARE(qFromLittleEndian<qint16>(heard.constData() + 400), qFromLittleEndian<qint16>(heard.constData() + 402));
}

void TestAudioPush::newPushThreadKeepsTheGate()
{
    // With a microphone: a window that found none sends nothing, open or not.
    AudioService service(environment(AudioDeviceProvider::system()));
    service.setMicrophoneOpen(true); // no push thread yet: nothing happens
    service.restartService();
    QPointer<AudioInputThread> first = service.pushThread();
    QVERIFY(first && first->isRunning());
    QVERIFY(!first->isGateOpen());

    service.setMicrophoneOpen(true);
    QVERIFY(first->isGateOpen());
    service.restartInputRecord();
    QVERIFY(first.isNull());
    AudioInputThread *second = service.pushThread();
    QVERIFY(second->isRunning());
    QVERIFY(second->isGateOpen());
    QTRY_VERIFY_WITH_TIMEOUT(m_sink->writes() > 0, kPushWaitMs);

    service.setMicrophoneOpen(false);
    service.restartInputRecord();
    QVERIFY(!service.pushThread()->isGateOpen());
}

// The phone opens its microphone while the ring cannot be had: the window is
// told why, each time; closing it asks nothing.
void TestAudioPush::openingTheSinkCannotFollowIsTold()
{
    AudioEnvironment unreachable = environment(AudioDeviceProvider::system());
    QStringList problems{QStringLiteral("no room for the ring"), QString()};
    int asked = 0;
    unreachable.sinkProblem = [&] { return problems.value(asked++); };
    AudioService service(unreachable);
    QSignalSpy told(&service, &AudioService::microphoneUnavailable);
    service.setMicrophoneOpen(true);
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.first().first().toString(), QStringLiteral("no room for the ring"));
    service.setMicrophoneOpen(false);
    QCOMPARE(asked, 1);
    service.setMicrophoneOpen(true);
    QCOMPARE(asked, 2);
    QCOMPARE(told.count(), 1);
}

void TestAudioPush::stopWakesTheWatchAndRestartRecordsAgain()
{
    AudioEnvironment slowWatch = environment(AudioDeviceProvider::system());
    slowWatch.watchIntervalMs = 600000;
    AudioService service(slowWatch);
    service.restartService();
    // The first pass finds the default device and records it.
    QTRY_COMPARE_WITH_TIMEOUT(m_sources->created.load(), 1, kPushWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(service.pushThread()->player()->isCapturing(), kPushWaitMs);

    // The watch sleeps a long interval: a stop wakes it rather than waiting it out.
    QElapsedTimer stopping;
    stopping.start();
    service.stopService();
    QVERIFY(stopping.elapsed() < slowWatch.watchIntervalMs / 10);
    QVERIFY(!service.isRunning());
    QVERIFY(!service.pushThread());

    // A fresh start looks at the default device anew and records it again.
    service.restartService();
    QTRY_COMPARE_WITH_TIMEOUT(m_sources->created.load(), 2, kPushWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(service.pushThread()->player()->isCapturing(), kPushWaitMs);
}

void TestAudioPush::heldRecordingLeavesTheWindowFree()
{
    // The PC's microphone cannot be read: opening it hangs in the sound server.
    AudioEnvironment held = environment(AudioDeviceProvider::system());
    auto sources = std::make_shared<HeldSources>(this, m_sink.get());
    held.sources = sources;
    AudioService service(held);
    service.restartService();
    service.setMicrophoneOpen(true);
    // The service's thread answers while the recording is still being opened,
    // and the phone hears silence meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(sources->heldWhileGuiAnswered.load() >= 1, TestWaits::programShown);
    QTRY_VERIFY_WITH_TIMEOUT(m_sink->writes() > 0, TestWaits::programShown);
    QTRY_COMPARE_WITH_TIMEOUT(sources->heldWhileGuiAnswered.load(), sources->created.load(), TestWaits::programShown);
    service.stopService();
}

QTEST_GUILESS_MAIN(TestAudioPush)
#include "tst_audiopush.moc"
