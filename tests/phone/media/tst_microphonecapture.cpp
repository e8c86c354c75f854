#include "BusSpy.h"
#include "MicrophoneRingReader.h"
#include "PrivatePulseAudio.h"
#include "ScopedEnvironment.h"
#include "media/AudioInputPlayer.h"
#include "media/AudioInputThread.h"
#include "media/AudioRecord.h"
#include "media/AudioService.h"
#include "platform/rtc/MicrophoneRing.h"
#include "TestWaits.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr int kCaptureWaitMs = TestWaits::reply;
constexpr int kShortWatchMs = 200;

bool carriesTone(const QByteArray &pcm, double hz)
{
    return MicrophoneRingReader::carriesTone(pcm, hz);
}

QByteArray describe(const QByteArray &pcm)
{
    return MicrophoneRingReader::describe(pcm);
}
} // namespace

// The microphone forwarding over the system's audio: a private sound server
// whose default source is a sine, recorded, pushed into a ring in shared
// memory and read back as the video library reads it.
class TestMicrophoneCapture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void defaultSourceReachesTheRing();
    void newDefaultSourceRestartsWithinOnePass();
    void removingAnotherSourceOnlyTells();

private:
    PrivatePulseAudio m_pulse;
    // The ring's key files: this run's own runtime folder.
    QTemporaryDir m_runtime;
    ScopedEnvironment m_environment;
    std::unique_ptr<AudioRecord> m_record;
    std::unique_ptr<MicrophoneRingReader> m_reader;
    std::unique_ptr<AudioService> m_service;
};

void TestMicrophoneCapture::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    m_environment.set("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    QVERIFY2(m_pulse.start(440), qPrintable(m_pulse.error()));
    m_pulse.useInThisProcess();

    const QString key = MicrophoneRing::key("MicrophoneCaptureTest", QCoreApplication::applicationPid());
    m_record = std::make_unique<AudioRecord>();
    QVERIFY(m_record->open(key));
    m_record->setEnabled(true);
    m_reader = std::make_unique<MicrophoneRingReader>(key);
    QVERIFY(m_reader->attach());

    AudioEnvironment environment = AudioEnvironment::system();
    AudioRecord *record = m_record.get();
    // The test's own ring on both: the process's one would be made on first
    // use and, never let go, outlive the run with its key file gone.
    environment.sink = [record](const char *data, int len) { record->write(data, len); };
    environment.sinkProblem = [record] { return record->problem(); };
    environment.watchIntervalMs = kShortWatchMs;
    m_service = std::make_unique<AudioService>(environment);
}

void TestMicrophoneCapture::cleanupTestCase()
{
    m_service.reset();
    m_reader.reset();
    m_record.reset();
}

void TestMicrophoneCapture::defaultSourceReachesTheRing()
{
    QSignalSpy restarts(m_service.get(), &AudioService::sig_restartInputRecord);
    m_service->restartService();
    // The first pass finds the default source and records it.
    QTRY_COMPARE_WITH_TIMEOUT(restarts.count(), 1, kCaptureWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_service->pushThread()->player()->isCapturing(), kCaptureWaitMs);

    // Closed, the phone's microphone hears nothing.
    m_reader->take();
    QTest::qWait(300);
    QVERIFY(m_reader->take().isEmpty());

    m_service->setMicrophoneOpen(true);
    // A stretch the reader took whole: on a busy machine the writer may lap
    // this reader, and a stretch with a gap reads as another pitch.
    QByteArray heard;
    QTRY_VERIFY2_WITH_TIMEOUT(carriesTone((heard = m_reader->collect(MicrophoneRing::kBytesPerSecond / 2))
                                              .mid(MicrophoneRing::kBytesPerFrame * (MicrophoneRing::kSampleRate / 8)),
                                          440),
                              describe(heard).constData(), kCaptureWaitMs);
}

void TestMicrophoneCapture::newDefaultSourceRestartsWithinOnePass()
{
    BusSpy bus({QStringLiteral("CHANGE_DEFAULT_MIC")});
    QSignalSpy restarts(m_service.get(), &AudioService::sig_restartInputRecord);
    QPointer<AudioInputThread> before = m_service->pushThread();
    const int module = m_pulse.addSineSource(QStringLiteral("headset"), 880);
    QVERIFY(module >= 0);
    QVERIFY(m_pulse.setDefaultSource(QStringLiteral("headset")));

    QTRY_COMPARE_WITH_TIMEOUT(restarts.count(), 1, kCaptureWaitMs);
    QVERIFY(bus.count(QStringLiteral("CHANGE_DEFAULT_MIC")) >= 1);
    QVERIFY(!bus.lastPayload(QStringLiteral("CHANGE_DEFAULT_MIC")).isValid());
    // The watch hands its findings to the GUI thread, which posts them.
    QVERIFY(bus.postedOnlyFrom(QStringLiteral("CHANGE_DEFAULT_MIC"), QThread::currentThread()));
    QVERIFY(before.isNull());
    // The open microphone stays open and now hears the new source.
    QVERIFY(m_service->pushThread()->isGateOpen());
    QTRY_VERIFY_WITH_TIMEOUT(m_service->pushThread()->player()->isCapturing(), kCaptureWaitMs);
    QByteArray heard;
    QTRY_VERIFY2_WITH_TIMEOUT(carriesTone(heard = m_reader->collect(MicrophoneRing::kBytesPerSecond / 4), 880),
                              describe(heard).constData(), kCaptureWaitMs);
    // One pass later nothing more happens.
    QTest::qWait(3 * kShortWatchMs);
    QCOMPARE(restarts.count(), 1);

    m_pulse.setDefaultSource(QStringLiteral("tone"));
    QTRY_COMPARE_WITH_TIMEOUT(restarts.count(), 2, kCaptureWaitMs);
    // The watch counts devices: it sees the removal before anything else changes.
    bus.clear();
    QVERIFY(m_pulse.unloadModule(module));
    QTRY_VERIFY_WITH_TIMEOUT(bus.count(QStringLiteral("CHANGE_DEFAULT_MIC")) >= 1, kCaptureWaitMs);
}

void TestMicrophoneCapture::removingAnotherSourceOnlyTells()
{
    BusSpy bus({QStringLiteral("CHANGE_DEFAULT_MIC")});
    const int module = m_pulse.addSineSource(QStringLiteral("spare"), 660);
    QVERIFY(module >= 0);
    // Added: the count changed.
    QTRY_VERIFY_WITH_TIMEOUT(bus.count(QStringLiteral("CHANGE_DEFAULT_MIC")) >= 1, kCaptureWaitMs);
    QTest::qWait(3 * kShortWatchMs);
    bus.clear();

    QSignalSpy restarts(m_service.get(), &AudioService::sig_restartInputRecord);
    QPointer<AudioInputThread> recording = m_service->pushThread();
    QVERIFY(m_pulse.unloadModule(module));
    QTRY_COMPARE_WITH_TIMEOUT(bus.count(QStringLiteral("CHANGE_DEFAULT_MIC")), 1, kCaptureWaitMs);
    QTest::qWait(3 * kShortWatchMs);
    QCOMPARE(bus.count(QStringLiteral("CHANGE_DEFAULT_MIC")), 1);
    QCOMPARE(restarts.count(), 0);
    QVERIFY(recording);
    QVERIFY(carriesTone(m_reader->collect(MicrophoneRing::kBytesPerSecond / 4), 440));
}

QTEST_GUILESS_MAIN(TestMicrophoneCapture)
#include "tst_microphonecapture.moc"
