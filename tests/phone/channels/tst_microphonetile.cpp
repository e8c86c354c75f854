#include "BusSpy.h"
#include "PhoneChannelFixture.h"
#include "PrivatePulseAudio.h"
#include "SimulatedDemoPhones.h"
#include "agent/MicrophoneTile.h"

#include "channels/AbstractSocketItemManager.h"
#include "channels/ChannelTimings.h"
#include "channels/MessageService.h"
#include "channels/VInputService.h"
#include "config/VMInfo.h"
#include "media/AudioInputThread.h"
#include "media/AudioRecordManager.h"
#include "media/AudioService.h"
#include "TestWaits.h"

#include <QtTest>

#include <memory>
#include <thread>

// The phone's microphone as the user opens it: a tap on the simulated phone's
// "Microphone" tile goes out on the window's input channel, the phone answers
// on its message channel, and the window's microphone forwarding opens or
// closes its gate. Over a sound server of the test's own.
class TestMicrophoneTile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void serviceMadeOnAChannelThreadWatchesForTheGuiThread();
    void tapsOnTheTileOpenAndCloseTheMicrophone();

private:
    PrivatePulseAudio m_pulse;
    SimulatedDemoPhones m_phones;
    std::unique_ptr<VMInfo> m_info;
    QString m_uuid;
};

void TestMicrophoneTile::initTestCase()
{
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error()));
    m_pulse.useInThisProcess();
    QVERIFY(m_phones.start(1000));
    m_uuid = m_phones.data.groups().first().phones.first().value(QStringLiteral("guestuuid")).toString();
    AbstractSocketItemManager::get()->init(1);
    ChannelTimings::initPollMs = 5;
    m_info = std::make_unique<VMInfo>(m_uuid.toLatin1().constData(), "127.0.0.1", m_phones.agentPort,
                                      m_phones.data.account().accesstoken, 1.0);
}

void TestMicrophoneTile::cleanupTestCase()
{
    AudioService::instance()->stopService();
    AudioRecordManager::instance()->detach();
    ChannelTimings::reset();
}

void TestMicrophoneTile::serviceMadeOnAChannelThreadWatchesForTheGuiThread()
{
    // The phone's first "microphone_open" may be what makes the service, on
    // the message channel's thread: its watch still reports to the GUI thread.
    BusSpy bus({QStringLiteral("CHANGE_DEFAULT_MIC")});
    AudioService *made = nullptr;
    std::thread channel([&made] { made = AudioService::instance(); });
    channel.join();
    QCOMPARE(made->thread(), QThread::currentThread());
    made->restartService();
    // The watch's first pass counts the sound server's sources.
    QTRY_VERIFY_WITH_TIMEOUT(bus.count(QStringLiteral("CHANGE_DEFAULT_MIC")) >= 1, TestWaits::reply);
    QVERIFY(bus.postedOnlyFrom(QStringLiteral("CHANGE_DEFAULT_MIC"), QThread::currentThread()));
}

void TestMicrophoneTile::tapsOnTheTileOpenAndCloseTheMicrophone()
{
    AudioService *audio = AudioService::instance();
    audio->restartService();
    QTRY_VERIFY(audio->pushThread());
    QVERIFY(!audio->pushThread()->isGateOpen());

    auto *messages = new MessageService;
    messages->startService();
    QTRY_COMPARE(messages->status(), int(PersistentChannelService::Connected));
    auto *input = new VInputService;
    input->startService();

    const QPoint tile = kMicrophoneTilePhoneRect.center();
    const QByteArray tap = "MULTI2:1:0:5:" + QByteArray::number(tile.x()) + ':' + QByteArray::number(tile.y())
        + ":0\nMULTI2:1:0:-1:-1:-1:2\n";
    QVERIFY(input->enqueue(tap.constData()));
    QTRY_VERIFY_WITH_TIMEOUT(m_phones.channels.microphoneOpen(m_uuid), TestWaits::reply);
    QTRY_VERIFY_WITH_TIMEOUT(audio->pushThread() && audio->pushThread()->isGateOpen(), TestWaits::reply);

    QVERIFY(input->enqueue(tap.constData()));
    QTRY_VERIFY_WITH_TIMEOUT(!m_phones.channels.microphoneOpen(m_uuid), TestWaits::reply);
    QTRY_VERIFY_WITH_TIMEOUT(audio->pushThread() && !audio->pushThread()->isGateOpen(), TestWaits::reply);

    QVERIFY(PhoneChannelFixture::stopAndWait(input));
    QVERIFY(PhoneChannelFixture::stopAndWait(messages));
}

QTEST_GUILESS_MAIN(TestMicrophoneTile)
#include "tst_microphonetile.moc"
