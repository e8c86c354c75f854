/*
 * Feeds bytes from a scripted agent to the ping, message and video services and checks the
 * signals, events and reconnect requests that come out. Ping codes are binary, phone messages are
 * text closed by an end marker, and the video channel is searched for a restart request; all three
 * may arrive cut at any point. Whether a service may report at all depends on globals:
 * gPingService and gWebRtcService name the current one, and gStartupDone holds the restart event
 * back. Tests set these before starting a service, and init() and cleanup() put them back.
 */
#include "channels/ChannelProtocol.h"
#include "channels/GuestCommands.h"
#include "channels/MessageService.h"
#include "channels/PhoneMessageSplitter.h"
#include "channels/PingService.h"
#include "channels/WebRtcService.h"
#include "startup/PhoneGlobals.h"

#include "BusSpy.h"
#include "PhoneChannelFixture.h"

#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

namespace {
// Packs each code as four little-endian bytes whatever the host's byte order, so codes({1, 3}) is
// 01 00 00 00 03 00 00 00.
QByteArray codes(std::initializer_list<qint32> values)
{
    QByteArray bytes;
    for (qint32 v : values) {
        char le[4];
        qToLittleEndian(v, le);
        bytes.append(le, 4);
    }
    return bytes;
}

// Closes the text with the marker by which the splitter finds the end of a message.
QByteArray message(const QByteArray &text)
{
    return text + "## MESSAGE END ##\n";
}
} // namespace

// What comes from the phone: ping codes and delays, the phone's messages and
// the video restart request.
class TestPhoneStreams : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pingKindFollowsTheVersion();
    void everyPingCodeCounts_data();
    void everyPingCodeCounts();
    void newerPhonesReportTheDelay();
    void onlyTheCurrentPingServiceAlarms();

    void messagesAreSplitWhateverThePieces_data();
    void messagesAreSplitWhateverThePieces();
    void pingMessagesBecomeEventsInOrder();
    void phoneClipboardTextIsStored();

    void restartIsSeenAcrossPieces();
    void replacedVideoServiceStaysQuiet();

private:
    PingService *startPing();

    std::unique_ptr<PhoneChannelFixture> m_env;
};

// The globals outlast a test, so they are set anew each time: version 0 selects the older ping
// channel, a delay of 0 lets the first measured one be kept, and startup counts as done so that
// events are not held back.
void TestPhoneStreams::init()
{
    m_env.reset(new PhoneChannelFixture);
    gPhoneVersion = 0;
    gLastDelayMs = 0;
    gStartupDone = true;
}

void TestPhoneStreams::cleanup()
{
    // The pointers are cleared before the fixture goes, so that no later test finds a service of
    // this one as the current service.
    gPingService = nullptr;
    gWebRtcService = nullptr;
    gStartupDone = false;
    m_env.reset();
}

PingService *TestPhoneStreams::startPing()
{
    auto *service = new PingService;
    // Registered before the start, because only the service named here raises alarms, and a code
    // could arrive as soon as the channel is up.
    gPingService = service;
    service->startService();
    return service;
}

void TestPhoneStreams::pingKindFollowsTheVersion()
{
    QCOMPARE(PingService::kindForVersion(0), PingSocket);
    // The switch lies between these two versions: 1150400 still gets the older channel and 1150401
    // is the first to get the newer one.
    QCOMPARE(PingService::kindForVersion(1150400), PingSocket);
    QCOMPARE(PingService::kindForVersion(1150401), Ping2Socket);

    PingService *service = startPing();
    QSignalSpy accepted(service, &PingService::pingConnectSuccess);
    // Eight bytes are two pings of four with nothing between them, so the service goes on pinging
    // without an answer.
    QVERIFY(m_env->agent->waitForReceived(0, 8));
    QCOMPARE(m_env->agent->session(0).kind, quint32(PingSocket));
    QVERIFY(m_env->agent->session(0).received.startsWith("pingping"));
    QCOMPARE(accepted.count(), 1);
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

// Code 1 raises anotherUserEntered and code 2 raises inputTimeout, while 0, 3 and 7 raise neither.
// A reply next to an alarm must not hide it, in either order.
void TestPhoneStreams::everyPingCodeCounts_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<int>("othersEntered");
    QTest::addColumn<int>("timeouts");
    QTest::newRow("alarm then reply") << QList<QByteArray>{codes({1, 3})} << 1 << 0;
    QTest::newRow("reply then alarm") << QList<QByteArray>{codes({3, 1})} << 1 << 0;
    QTest::newRow("both alarms") << QList<QByteArray>{codes({2, 1})} << 1 << 1;
    // The code 02 00 00 00 is cut in the middle, so the first two bytes have to be kept until the
    // rest arrives.
    QTest::newRow("split code") << QList<QByteArray>{codes({2}).left(2), codes({2}).mid(2)} << 0 << 1;
    QTest::newRow("replies only") << QList<QByteArray>{codes({0, 7})} << 0 << 0;
}

void TestPhoneStreams::everyPingCodeCounts()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(int, othersEntered);
    QFETCH(int, timeouts);
    PingService *service = startPing();
    QSignalSpy entered(service, &PingService::anotherUserEntered);
    QSignalSpy timedOut(service, &PingService::inputTimeout);
    QVERIFY(m_env->agent->waitForReceived(0, 4));
    for (const QByteArray &piece : pieces) {
        m_env->agent->sendPayload(0, piece);
        // Gives the service time to read one piece before the next is sent; otherwise both halves
        // of a split code could arrive together.
        QThread::msleep(20);
    }
    QTRY_COMPARE(entered.count() + timedOut.count(), othersEntered + timeouts);
    // The wait above ends as soon as the sum is right, which for "replies only" is at once. This
    // pause gives a surplus signal time to appear.
    QTest::qWait(30);
    QCOMPARE(entered.count(), othersEntered);
    QCOMPARE(timedOut.count(), timeouts);
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

void TestPhoneStreams::newerPhonesReportTheDelay()
{
    gPhoneVersion = 1150401;
    // With a long wait for the reply and five seconds between pings, a delay reported promptly can
    // only come from the reply sent below.
    ChannelTimings::pingReplyWaitMs = TestWaits::reply;
    ChannelTimings::pingIntervalMs = 5000;
    PingService *service = startPing();
    QSignalSpy delays(service, &PingService::updateDelayTime);
    QVERIFY(m_env->agent->waitForReceived(0, 4));
    QCOMPARE(m_env->agent->session(0).kind, ChannelProtocol::Ping2WireKind);
    m_env->agent->sendPayload(0, codes({3}));
    QTRY_COMPARE(delays.count(), 1);
    const int first = delays.at(0).at(0).toInt();
    // The reply's delay, not the end of the wait for it.
    QVERIFY2(first < TestWaits::reply, qPrintable(QString::number(first)));
    QCOMPARE(gLastDelayMs.load(), first);
    QVERIFY(PhoneChannelFixture::stopAndWait(service));

    // A delay already kept is not overwritten by a later service.
    gLastDelayMs = 77;
    // The test sends this service no reply, so its delay is reported when the short wait runs out,
    // and gLastDelayMs must still hold 77.
    ChannelTimings::pingReplyWaitMs = 10;
    PingService *later = startPing();
    QSignalSpy laterDelays(later, &PingService::updateDelayTime);
    QTRY_VERIFY(laterDelays.count() >= 1);
    QCOMPARE(gLastDelayMs.load(), 77);
    QVERIFY(PhoneChannelFixture::stopAndWait(later));
}

void TestPhoneStreams::onlyTheCurrentPingServiceAlarms()
{
    PingService *service = startPing();
    QSignalSpy entered(service, &PingService::anotherUserEntered);
    QVERIFY(m_env->agent->waitForReceived(0, 4));
    // Taken away only once the channel works, so the code 1 sent next does reach the service and
    // is ignored because the service is no longer the current one.
    gPingService = nullptr;
    m_env->agent->sendPayload(0, codes({1}));
    QTest::qWait(60);
    QCOMPARE(entered.count(), 0);
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

void TestPhoneStreams::messagesAreSplitWhateverThePieces_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QStringList>("expected");
    const QByteArray two = message("ping##app=a") + message("ping##app=b");
    QTest::newRow("two in one piece") << QList<QByteArray>{two} << QStringList{"ping##app=a", "ping##app=b"};
    const QByteArray one = message("ping##orientation=1");
    // The 37 bytes are cut after 5 and 25: first between the two '#' behind "ping", then six bytes
    // into the end marker, so neither separator nor marker arrives whole.
    QTest::newRow("one in three pieces") << QList<QByteArray>{one.left(5), one.mid(5, 20), one.mid(25)}
                                         << QStringList{"ping##orientation=1"};
    QTest::newRow("unknown kind dropped") << QList<QByteArray>{message("status##x") + message("ping")}
                                          << QStringList{"ping"};
    QTest::newRow("zero byte ends the piece")
        << QList<QByteArray>{QByteArray("ping##a", 7) + '\0' + "junk", message("##b")} << QStringList{"ping##a##b"};
}

void TestPhoneStreams::messagesAreSplitWhateverThePieces()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QStringList, expected);
    // One splitter serves all pieces of a row, since it carries the unfinished message from one
    // feed() to the next.
    PhoneMessageSplitter splitter;
    QStringList seen;
    for (const QByteArray &piece : pieces) {
        for (const PhoneMessageSplitter::Message &m : splitter.feed(piece)) {
            QCOMPARE(m.first, QStringLiteral("ping"));
            seen << m.second;
        }
    }
    QCOMPARE(seen, expected);
}

void TestPhoneStreams::pingMessagesBecomeEventsInOrder()
{
    EventRecorder recorder;
    // The last orientation is kept outside the service, so one left by an earlier test could make
    // the first orientation here look like a repeat.
    MessageService::resetLastOrientation();
    m_env->info->orientation = 0;
    auto *service = new MessageService;
    service->startService();
    QTRY_COMPARE(service->status(), int(PersistentChannelService::Connected));

    m_env->agent->sendPayload(0, message("ping##orientation=1##app=com.example.game##showInput"));
    using K = PhoneEventSink;
    // Parts become events in the order they stand in the message, and PhoneMessage for the message
    // as a whole comes last.
    const QList<PhoneEventSink::Kind> first{K::Orientation, K::App, K::InputMethod, K::PhoneMessage};
    QTRY_COMPARE(recorder.kinds(), first);
    QCOMPARE(recorder.seen.at(0).orientation, 1);
    QCOMPARE(PhoneEventSink::instance()->foregroundPackage(), QStringLiteral("com.example.game"));
    QVERIFY(PhoneEventSink::instance()->inputMethodShown());

    // The same orientation again, a message without parts, another kind, and
    // the input method hidden.
    m_env->agent->sendPayload(0, message("ping##orientation=1") + message("ping") + message("other##app=x")
                                     + message("ping##hideInput##orientation"));
    // The four messages add 1, 1, 0 and 2 events to the first four. The repeated orientation and
    // the one without a value add none of their own, and the "other" message is ignored
    // altogether.
    QTRY_COMPARE(recorder.seen.size(), 8);
    const QList<PhoneEventSink::Kind> all = first + QList<PhoneEventSink::Kind>{K::PhoneMessage, K::PhoneMessage,
                                                                             K::InputMethod, K::PhoneMessage};
    QCOMPARE(recorder.kinds(), all);
    QVERIFY(!PhoneEventSink::instance()->inputMethodShown());
    QCOMPARE(PhoneEventSink::instance()->foregroundPackage(), QStringLiteral("com.example.game"));
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

// The clipboard part is stored without its trailing line break, and the event expected for it is
// PhoneClipboard alone.
void TestPhoneStreams::phoneClipboardTextIsStored()
{
    EventRecorder recorder;
    auto *service = new MessageService;
    service->startService();
    QTRY_COMPARE(service->status(), int(PersistentChannelService::Connected));
    m_env->agent->sendPayload(0, message("ping##clipboard=copied 文字\r\n"));
    QTRY_COMPARE(recorder.kinds(), QList<PhoneEventSink::Kind>{PhoneEventSink::PhoneClipboard});
    QCOMPARE(PhoneEventSink::instance()->phoneClipboard(), QStringLiteral("copied 文字"));
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

void TestPhoneStreams::restartIsSeenAcrossPieces()
{
    gStartupDone = false;
    auto *service = new WebRtcService;
    gWebRtcService = service;
    service->startService();
    QTRY_COMPARE(service->status(), int(PersistentChannelService::Connected));
    QCOMPARE(m_env->agent->session(0).kind, quint32(WebRtcSocket));
    // Joined, the pieces contain "reStArt", so the search has to remember the end of the previous
    // piece and ignore case.
    m_env->agent->sendPayload(0, "please re");
    m_env->agent->sendPayload(0, "StArt now");
    // Held until the window exists.
    QTest::qWait(50);
    // Made only after the pause: had the request been delivered before gStartupDone was set, this
    // recorder would have missed it and the wait below would fail.
    EventRecorder recorder;
    QVERIFY(recorder.seen.isEmpty());
    gStartupDone = true;
    QTRY_COMPARE(recorder.kinds(), QList<PhoneEventSink::Kind>{PhoneEventSink::VideoRestart});

    BusSpy spy({QStringLiteral("SOCKET_RECONNECT")});
    service->dropConnection();
    QTRY_COMPARE(spy.count(QStringLiteral("SOCKET_RECONNECT")), 1);
    QCOMPARE(spy.lastPayload(QStringLiteral("SOCKET_RECONNECT")).toInt(), 0);
    // Posted from the GUI thread, where the window serves it.
    QVERIFY(spy.postedOnlyFrom(QStringLiteral("SOCKET_RECONNECT"), QThread::currentThread()));
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

void TestPhoneStreams::replacedVideoServiceStaysQuiet()
{
    EventRecorder recorder;
    BusSpy spy({QStringLiteral("SOCKET_RECONNECT")});
    auto *service = new WebRtcService;
    // The service runs without being the current one, so neither the restart text nor the lost
    // channel may lead to an event or a request.
    gWebRtcService = nullptr;
    service->startService();
    QTRY_COMPARE(service->status(), int(PersistentChannelService::Connected));
    m_env->agent->sendPayload(0, "restart");
    m_env->agent->closeSession(0, false);
    // The drop must have been noticed before the silence is checked, or an empty result would
    // prove nothing.
    QTRY_VERIFY(service->isDisconnected());
    QTest::qWait(60);
    QVERIFY(recorder.seen.isEmpty());
    QCOMPARE(spy.count(QStringLiteral("SOCKET_RECONNECT")), 0);
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

QTEST_GUILESS_MAIN(TestPhoneStreams)
#include "tst_phonestreams.moc"
