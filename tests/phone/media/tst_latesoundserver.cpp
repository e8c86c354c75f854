#include "MicrophoneRingReader.h"
#include "PrivatePulseAudio.h"
#include "media/AudioDeviceProvider.h"
#include "media/AudioInputPlayer.h"
#include "media/AudioInputThread.h"
#include "media/AudioRecord.h"
#include "media/AudioService.h"
#include "platform/rtc/MicrophoneRing.h"
#include "TestWaits.h"

#include <QtTest>

// A sound server that starts after the phone window: the process's audio
// first finds nobody, the phone's microphone is opened, and once the server
// is there its default source reaches the ring. A process of its own, since
// the first answer of the sound server is kept for the whole process.
class TestLateSoundServer : public QObject
{
    Q_OBJECT
private slots:
    void microphoneOpensOnALaterSoundServer();
};

void TestLateSoundServer::microphoneOpensOnALaterSoundServer()
{
    PrivatePulseAudio pulse;
    // Its address, before anything of the process has used audio; nobody answers there yet.
    pulse.useInThisProcess();

    const QString key = MicrophoneRing::key("LateSoundServerTest", QCoreApplication::applicationPid());
    AudioRecord record;
    QVERIFY(record.open(key));
    record.setEnabled(true);
    MicrophoneRingReader reader(key);
    QVERIFY(reader.attach());

    AudioEnvironment environment = AudioEnvironment::system();
    environment.sink = [&record](const char *data, int len) { record.write(data, len); };
    // The test's own ring on the check too: the process's ring would outlive the run.
    environment.sinkProblem = [&record] { return record.problem(); };
    environment.watchIntervalMs = 200;
    AudioService service(environment);
    service.restartService();
    service.setMicrophoneOpen(true);
    // Tried, and nothing to record: silence goes out meanwhile.
    QByteArray silence;
    QTRY_VERIFY_WITH_TIMEOUT(!(silence += reader.take()).isEmpty(), TestWaits::reply);
    QCOMPARE(silence, QByteArray(silence.size(), '\0'));
    QTRY_VERIFY_WITH_TIMEOUT(!service.pushThread()->player()->isStarting(), TestWaits::reply);
    QVERIFY(!service.pushThread()->player()->isCapturing());

    QVERIFY2(pulse.start(440), qPrintable(pulse.error()));
    QTRY_VERIFY_WITH_TIMEOUT(service.pushThread()->player()->isCapturing(), TestWaits::programShown);
    QByteArray heard;
    QTRY_VERIFY2_WITH_TIMEOUT(MicrophoneRingReader::carriesTone(
                                  (heard = reader.collect(MicrophoneRing::kBytesPerSecond / 2))
                                      .mid(MicrophoneRing::kBytesPerFrame * (MicrophoneRing::kSampleRate / 8)),
                                  440),
                              MicrophoneRingReader::describe(heard).constData(), TestWaits::reply);
    service.stopService();
}

QTEST_GUILESS_MAIN(TestLateSoundServer)
#include "tst_latesoundserver.moc"
