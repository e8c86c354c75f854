/*
 * Connects real client channels to an agent server in the same process and checks how the
 * simulated phones answer input, messages, clipboard texts, camera pictures and pings. Bytes go
 * from a Channel over the loopback socket to the agent, whose handlers change m_channels, and
 * answers come back into the Channel's buffer. Both sides work on threads of their own, so checks
 * wait with QTRY macros or qWaitFor. One agent and one m_channels serve most tests, so what a test
 * leaves on a phone is still there for the next.
 */
#include "SimulatorData.h"
#include "SimulatorRouter.h"
#include "SimulatorTestData.h"
#include "agent/MicrophoneTile.h"
#include "agent/PhoneAgentServer.h"
#include "agent/PhoneCutAction.h"
#include "agent/PhoneScreenCamera.h"
#include "agent/SimulatedPhoneChannels.h"
#include "agent/SimulatorAgentSetup.h"

#include "channels/AbstractSocketItem.h"
#include "channels/SocketFactory.h"
#include "TestWaits.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

// Each id is a phone with its own lines, clipboard and pictures. The camera test has a phone to
// itself, because another test compares the whole list of lines kept for kChannelPhone.
const QString kChannelPhone = QStringLiteral("simA0001");
const QString kOther = QStringLiteral("simB0002");
const QString kCameraPhone = QStringLiteral("simC0003");
// Given to the agent as its password and to each channel as its token, so the two must stay equal.
const QString kChannelToken = QStringLiteral("sim-access");

// A real channel of the console's kind, with everything it received.
class Channel
{
public:
    Channel(SocketType kind, const QString &phone, quint16 port, const QString &token = kChannelToken)
        : m_item(createSocket(kind, phone, token, QStringLiteral("127.0.0.1"), port, nullptr, QVariant()))
    {
        // Connected before open(), so no early bytes are missed. The direct connection runs the
        // lambda on the thread that emits the signal, which is why m_data is guarded by a mutex.
        QObject::connect(
            m_item, &AbstractSocketItem::onDataReceived, m_item,
            [this](const QByteArray &data) {
                QMutexLocker lock(&m_mutex);
                m_data += data;
            },
            Qt::DirectConnection);
        // The channel reports its end on its own thread, also after this object is gone.
        std::shared_ptr<std::atomic<bool>> dropped = m_dropped;
        // The lambda holds its own share of the flag instead of this object, so a late report
        // still writes to live memory.
        QObject::connect(
            m_item, &AbstractSocketItem::onDisconnectFromServer, m_item, [dropped](int) { *dropped = true; },
            Qt::DirectConnection);
    }
    ~Channel()
    {
        // The channel is ended first. Pending deferred deletes are then carried out at once, as
        // the event loop may not turn before the test's next step.
        m_item->exitSocket();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Must succeed before write() is of use. It connects, sends the opening parameters, waits
    // until they are accepted with status 0 and only then starts reading. The first step that
    // fails gives false.
    bool open()
    {
        // The limit is in milliseconds, as qWaitFor takes it below, and is divided by 1000 because
        // this call counts in seconds.
        if (!m_item->isSocketConnected(TestWaits::channelLinked / 1000))
            return false;
        m_item->sendInitParam();
        // qWaitFor handles events while it waits, which a plain sleep would not do.
        if (!QTest::qWaitFor([this] { return m_item->initStatus() == 0; }, TestWaits::channelLinked))
            return false;
        m_item->beginToRead();
        return true;
    }
    void write(const QByteArray &bytes) { m_item->writeData(bytes.constData(), unsigned(bytes.size()), false); }
    bool dropped() const { return *m_dropped; }
    // Holds everything received since the channel was made. Nothing is taken out, so tests compare
    // it with the whole expected stream and not just the latest message.
    QByteArray data() const
    {
        QMutexLocker lock(&m_mutex);
        return m_data;
    }

private:
    AbstractSocketItem *m_item;
    mutable QMutex m_mutex;
    QByteArray m_data;
    // Atomic because the channel's thread sets it while the test's thread reads it.
    std::shared_ptr<std::atomic<bool>> m_dropped = std::make_shared<std::atomic<bool>>(false);
};

} // namespace

class SimulatedPhoneChannelsTest : public QObject
{
    Q_OBJECT

private:
    SimulatedPhoneChannels m_channels; // outlives the server
    std::unique_ptr<PhoneAgentServer> m_agent;
    quint16 m_port = 0;

private slots:
    // Runs once for the whole class, unlike init(), so the tests share the phones' state and run
    // in the order they are declared.
    void initTestCase()
    {
        m_agent = std::make_unique<PhoneAgentServer>();
        m_agent->setPasswords({kChannelToken.toUtf8()});
        m_agent->setPhones({kChannelPhone, kOther, kCameraPhone});
        m_channels.install(m_agent.get());
        // Port 0 lets the system choose a free one. The chosen port is returned, and 0 would mean
        // that listening failed.
        m_port = m_agent->listen(0);
        QVERIFY(m_port > 0);
    }

    void cleanupTestCase() { m_agent.reset(); }

    // The control page drops one phone's channels, its ping first carrying
    // the alarm asked for.
    void cutPhoneRaisesTheAlarmThenDrops_data()
    {
        QTest::addColumn<QString>("alarm");
        QTest::addColumn<QByteArray>("code");
        // The code is a 32-bit number with its low byte first, so these four bytes read as 2. The
        // length must be given, because without it the array would end at the first zero and hold
        // one byte.
        QTest::newRow("input timed out") << "/timeout" << QByteArray("\x02\0\0\0", 4);
        QTest::newRow("another user") << "/anotheruser" << QByteArray("\x01\0\0\0", 4);
        // Without an alarm the ping channel must end without having received a single byte.
        QTest::newRow("no alarm") << "" << QByteArray();
    }

    void cutPhoneRaisesTheAlarmThenDrops()
    {
        QFETCH(QString, alarm);
        QFETCH(QByteArray, code);
        SimulatorData data;
        SimulatorRouter router(&data, QStringLiteral("secret"));
        registerPhoneCutAction(&router, m_agent.get());
        Channel ping(PingSocket, kChannelPhone, m_port);
        Channel input(VInputSocket, kChannelPhone, m_port);
        // A channel of another phone, there to show that the cut reaches only the phone named in
        // the path.
        Channel other(VInputSocket, kOther, m_port);
        // The channels must be open before the request, since the reply counts the ones it cut:
        // ping and input make 2.
        QVERIFY(ping.open() && input.open() && other.open());

        SimulatorRequest request;
        request.method = "GET";
        request.path = QStringLiteral("/sim/cutphone/") + kChannelPhone + alarm;
        const SimulatorReply reply = router.handle(request);
        QCOMPARE(reply.status, 200);
        QCOMPARE(QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("cut")).toInt(), 2);
        QTRY_VERIFY(ping.dropped() && input.dropped());
        // The alarm is sent ahead of the drop, so once the drop has been seen the bytes can be
        // compared without more waiting.
        QCOMPARE(ping.data(), code);
        QVERIFY(!other.dropped());

        request.path = QStringLiteral("/sim/cutphone/") + kChannelPhone + QStringLiteral("/reboot");
        // An unknown ending is refused, not treated as a cut without an alarm.
        QCOMPARE(router.handle(request).status, 404);
    }

    // The camera app of the simulated screen: a press on its tile asks the
    // window for the camera; a picture the camera channel brings shows.
    void cameraTileAndPictures()
    {
        Channel message(MessageSocket, kCameraPhone, m_port);
        Channel input(VInputSocket, kCameraPhone, m_port);
        // The message channel has to be open before the press, as the request for the camera
        // arrives on it.
        QVERIFY(message.open() && input.open());
        const QByteArray request = "ping##camera_open##" + SimulatedPhoneChannels::kMessageEnd;
        // Input points count in units half the size of the tile rectangle's, so a centre at (50,
        // 80) would be pressed at (100, 160).
        const QPoint tile = PhoneScreenCamera::kTileRect.center() * 2;
        // One finger's touch line. The last number is the phase: 0 puts the finger down, 1 moves
        // it and 2 lifts it.
        auto line = [](QPoint at, int phase) {
            return QByteArray("MULTI2:1:0:1:") + QByteArray::number(at.x()) + ':' + QByteArray::number(at.y()) + ':'
                + QByteArray::number(phase) + '\n';
        };
        // Moves and lifts on the tile, and presses elsewhere, ask nothing.
        input.write(line(QPoint(600, 1200), 0) + line(tile, 1) + line(tile, 2));
        // The three lines must have been taken in before the real press is sent, so that a request
        // wrongly caused by them is counted below.
        QTRY_COMPARE(m_channels.inputLines(kCameraPhone).size(), 3);
        input.write(line(tile, 0) + line(tile, 2));
        QTRY_VERIFY(message.data().contains(request));
        // Five lines were sent in all, and only the one press on the tile may have asked.
        QCOMPARE(message.data().count(request), 1);

        const int before = m_channels.cameraPictures(kCameraPhone);
        {
            Channel camera(CameraCaptureSocket, kCameraPhone, m_port);
            QVERIFY(camera.open());
            // I420 red: the window's picture for a phone of device type 1.
            const int luma = 720 * 720;
            // The picture is 518400 bytes of luma and two chroma planes of 129600, together
            // 777600. As many zero bytes follow, and the whole write of 1555200 bytes must count
            // as one picture.
            camera.write(QByteArray(luma, char(82)) + QByteArray(luma / 4, char(90)) + QByteArray(luma / 4, char(240))
                         + QByteArray(luma * 3 / 2, '\0'));
        }
        // The camera channel is closed by now, and its picture must still arrive and stay
        // readable.
        QTRY_COMPARE(m_channels.cameraPictures(kCameraPhone), before + 1);
        const QColor seen = m_channels.cameraPicture(kCameraPhone).pixelColor(360, 360);
        // Converting from YUV rounds, so a colour close to pure red is enough.
        QVERIFY2(seen.red() > 240 && seen.green() < 15 && seen.blue() < 15, qPrintable(seen.name()));
        QCOMPARE(m_channels.screenState(kCameraPhone).cameraPicture.size(), PhoneScreenCamera::kInsetRect.size());
    }

    void cameraPicturesDecodeByDeviceType_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QByteArray>("chroma");
        QTest::addColumn<bool>("decoded");
        // Chroma has one sample for each block of two by two pixels: 518400 / 4 = 129600 per
        // plane.
        const int quarter = 720 * 720 / 4;
        QTest::newRow("1: I420") << 1 << QByteArray(quarter, char(90)) + QByteArray(quarter, char(240)) << true;
        QByteArray interleaved;
        for (int i = 0; i < quarter; ++i)
            interleaved += QByteArray("\xf0\x5a", 2);
        QTest::newRow("0: NV21") << 0 << interleaved << true;
        QTest::newRow("-1: NV21") << -1 << interleaved << true;
        // One chroma plane is left out, so 648000 bytes arrive where 777600 are needed. The result
        // must be a null image and not a partly filled one.
        QTest::newRow("short: not a picture") << 1 << QByteArray(quarter, char(90)) << false;
    }

    void cameraPicturesDecodeByDeviceType()
    {
        QFETCH(int, deviceType);
        QFETCH(QByteArray, chroma);
        QFETCH(bool, decoded);
        const QImage picture = PhoneScreenCamera::decodePicture(QByteArray(720 * 720, char(82)) + chroma, deviceType);
        QCOMPARE(!picture.isNull(), decoded);
        if (!decoded)
            return;
        // The last pixel uses the last chroma sample, so a wrong plane offset or length shows up
        // here.
        const QColor seen = picture.pixelColor(719, 719);
        QVERIFY2(seen.red() > 240 && seen.green() < 15 && seen.blue() < 15, qPrintable(seen.name()));
    }

    void inputLinesAreKeptInOrderPerPhone()
    {
        Channel input(VInputSocket, kChannelPhone, m_port);
        QVERIFY(input.open());
        // Split across writes, and two lines in one write.
        input.write("MULTI2:2:0:5:100:200:0:1:6:300:");
        input.write("400:0\nKBDPR:29\n");
        input.write("KBDRL:29\nWHEEL:10:20:-120\nRCLICK:1:2\nMULTI2:1:0:5:110:210:1\n");
        // This is the whole list for the phone, without the newlines. An earlier test that wrote
        // input for kChannelPhone would break it.
        const QList<QByteArray> expected{"MULTI2:2:0:5:100:200:0:1:6:300:400:0", "KBDPR:29", "KBDRL:29",
                                         "WHEEL:10:20:-120", "RCLICK:1:2", "MULTI2:1:0:5:110:210:1"};
        QTRY_COMPARE(m_channels.inputLines(kChannelPhone), expected);
        // Only the latest touch line counts. The second finger at (300, 400) is gone from the
        // points although no line lifted it.
        QCOMPARE(m_channels.touchPoints(kChannelPhone), QList<QPoint>{QPoint(110, 210)});
        QVERIFY(m_channels.inputLines(kOther).isEmpty());

        // A half line waits for its end.
        input.write("MULTI2:2:0:5:1:2:0:1:6:3:4:0");
        // Nothing can be waited for when nothing should happen, so a short fixed wait gives the
        // half line time to arrive.
        QTest::qWait(50);
        QCOMPARE(m_channels.inputLines(kChannelPhone).size(), expected.size());
        input.write("\n");
        // The extra parentheses are needed because the commas between braces would otherwise split
        // the macro's arguments.
        QTRY_COMPARE(m_channels.touchPoints(kChannelPhone), (QList<QPoint>{QPoint(1, 2), QPoint(3, 4)}));
        // A lifted finger leaves no mark in the picture's corner.
        input.write("MULTI2:1:0:-1:-1:-1:2\n");
        // A lift carries -1 for both coordinates, which must not be taken for a point.
        QTRY_VERIFY(m_channels.touchPoints(kChannelPhone).isEmpty());
    }

    void screenDrawsEachFingersPath()
    {
        // The lines are handed over directly, without agent or channel, so the results are there
        // at once and need no waiting.
        const QString phone = QStringLiteral("trailphone");
        // The number after the count tells the fingers apart. Finger 0 goes through four points,
        // while finger 1 touches (600, 600) and is lifted by the fourth line.
        for (const QByteArray &line : {QByteArray("MULTI2:2:0:5:100:200:0:1:6:600:600:0"),
                                       QByteArray("MULTI2:1:0:5:110:210:1"), QByteArray("MULTI2:1:0:5:120:230:1"),
                                       QByteArray("MULTI2:1:1:-1:-1:-1:2"), QByteArray("MULTI2:1:0:5:130:250:1")})
            m_channels.addInputLine(phone, line);
        const QList<QList<QPoint>> trails = m_channels.screenState(phone).trails;
        // The lifted finger first, then the one still down.
        const QList<QList<QPoint>> expected{{QPoint(600, 600)},
                                            {QPoint(100, 200), QPoint(110, 210), QPoint(120, 230), QPoint(130, 250)}};
        QCOMPARE(trails, expected);
        // A new press starts a new path; old ones are dropped beyond the last few.
        for (int i = 0; i < kTrailsKept + 2; ++i) {
            // Each round puts finger 2 down at (i, 1) and lifts it, which makes one finished path
            // of a single point.
            m_channels.addInputLine(phone, "MULTI2:1:2:9:" + QByteArray::number(i) + ":1:0");
            m_channels.addInputLine(phone, "MULTI2:1:2:-1:-1:-1:2");
        }
        const QList<QList<QPoint>> kept = m_channels.screenState(phone).trails;
        // With the earlier one, kTrailsKept + 3 paths were finished, so the three oldest are gone.
        // The path of finger 0, which is still down, is kept on top of the limit.
        QCOMPARE(kept.size(), kTrailsKept + 1);
        // Finished paths stand oldest first, ahead of the one still being drawn, so this is the
        // newest of them, from the last round.
        QCOMPARE(kept.at(kTrailsKept - 1), QList<QPoint>{QPoint(kTrailsKept + 1, 1)});
    }

    void messagesGreetAndCarryTheClipboardBack()
    {
        Channel message(MessageSocket, kChannelPhone, m_port);
        Channel otherMessage(MessageSocket, kOther, m_port);
        QVERIFY(message.open());
        QVERIFY(otherMessage.open());
        // Sent by the phone as soon as the channel is open. The comparisons below start with it
        // because data() keeps the whole stream.
        const QByteArray greeting = "ping##orientation=0##app=com.android.launcher3##" + SimulatedPhoneChannels::kMessageEnd;
        QTRY_COMPARE(message.data(), greeting);
        // A shell line names the app; the announcement comes from the agent's thread.
        m_agent->setKindHandler(HostCmdSocket, [this](AgentConnection &c) {
            if (c.buffer().endsWith('\n')) {
                m_channels.announceApp(c.uuid(), c.buffer().trimmed());
                c.buffer().clear();
            }
        });
        Channel shell(HostCmdSocket, kChannelPhone, m_port);
        QVERIFY(shell.open());
        shell.write("com.example.game\n");
        const QByteArray started = "ping##app=com.example.game##" + SimulatedPhoneChannels::kMessageEnd;
        QTRY_COMPARE(message.data(), greeting + started);

        Channel clipboard(ClipboardSocket, kChannelPhone, m_port);
        QVERIFY(clipboard.open());
        clipboard.write("copied text");
        QTRY_COMPARE(m_channels.clipboard(kChannelPhone), QByteArray("copied text"));
        const QByteArray back = "ping##clipboard=copied text##" + SimulatedPhoneChannels::kMessageEnd;
        QTRY_COMPARE(message.data(), greeting + started + back);

        // The same text again changes nothing; other phones hear nothing. It
        // is set directly: texts carry no separator, so two writes in a row
        // may arrive as one.
        m_channels.setClipboard(kChannelPhone, "copied text");
        clipboard.write("second");
        QTRY_COMPARE(m_channels.clipboard(kChannelPhone), QByteArray("second"));
        // The second text also marks the end of the wait: had the repeated text been sent, a
        // second copy would stand before this message.
        QTRY_COMPARE(message.data(),
                     greeting + started + back + "ping##clipboard=second##" + SimulatedPhoneChannels::kMessageEnd);
        QCOMPARE(otherMessage.data(), greeting);
        QVERIFY(m_channels.clipboard(kOther).isEmpty());
    }

    void closedMessageChannelIsForgotten()
    {
        {
            Channel message(MessageSocket, kOther, m_port);
            QVERIFY(message.open());
            // The greeting shows that the agent knows this channel, so closing it really tests
            // that it is forgotten.
            QTRY_VERIFY(!message.data().isEmpty());
        }
        // The agent sees the close on its own time and reports nothing here to wait for.
        QTest::qWait(50);
        Channel clipboard(ClipboardSocket, kOther, m_port);
        QVERIFY(clipboard.open());
        clipboard.write("after close");
        // A changed clipboard is passed on to the phone's message channels, so this must work when
        // the only one has closed.
        QTRY_COMPARE(m_channels.clipboard(kOther), QByteArray("after close"));
    }

    void pingTwoIsAnsweredPerCode()
    {
        Channel ping(Ping2Socket, kChannelPhone, m_port);
        QVERIFY(ping.open());
        ping.write("ping");
        QTRY_COMPARE(ping.data(), QByteArray("ping"));
        // Two codes of four bytes, split unevenly over the writes. Answers go by whole codes, so
        // four bytes are followed by eight more.
        ping.write("pi");
        ping.write("ngping");
        QTRY_COMPARE(ping.data(), QByteArray("pingpingping"));
        // No answer may read as the alarm codes 1 and 2.
        const qint32 code = qFromLittleEndian<qint32>(ping.data().constData());
        QVERIFY(code != 1 && code != 2);

        Channel oldPing(PingSocket, kChannelPhone, m_port);
        QVERIFY(oldPing.open());
        oldPing.write("ping");
        QTest::qWait(50);
        // The older ping kind must stay silent, as the bytes it receives are read as alarm codes.
        QVERIFY(oldPing.data().isEmpty());
    }

    // A tap on the screen's tile opens the phone's microphone, the next one
    // closes it: the phone says so on its message channel, shows it, and
    // answers its property by it. Every finger put down is heard.
    void microphoneTileOpensAndCloses()
    {
        SimulatorData data;
        QString error;
        QVERIFY2(data.load(SimulatorTestData::demoData(), &error), qPrintable(error));
        SimulatedPhoneChannels screens; // outlives the agent
        PhoneAgentServer agent;
        screens.install(&agent);
        // This test has an agent of its own, set up from the demo data, because the property is
        // answered by the simulator's shell and the phone must belong to an account.
        const quint16 port = startSimulatorAgents(&agent, &data, 0, nullptr, ShellCommandLog(), &screens);
        QVERIFY(port > 0);
        // Counted on another thread, hence atomic. The listener holds its own share, so the
        // counter lives as long as the listener does.
        auto touches = std::make_shared<std::atomic<int>>(0);
        screens.setTouchListener([touches](const QString &) { ++*touches; });

        const QString phone = QStringLiteral("demo0000");
        const QString token = data.account().accesstoken;
        Channel message(MessageSocket, phone, port, token);
        Channel input(VInputSocket, phone, port, token);
        QVERIFY(message.open() && input.open());
        const QByteArray greeting = "ping##orientation=0##app=com.android.launcher3##" + SimulatedPhoneChannels::kMessageEnd;
        QTRY_COMPARE(message.data(), greeting);
        const auto tap = [](QPoint at) {
            return "MULTI2:1:0:5:" + QByteArray::number(at.x()) + ':' + QByteArray::number(at.y())
                + ":0\nMULTI2:1:0:-1:-1:-1:2\n";
        };
        // Opens a new shell channel for each question and waits for the end mark, as the answer
        // may come in pieces. A failure is returned as text, so the comparison shows which step
        // went wrong.
        const auto property = [&] {
            Channel shell(CommandSocket, phone, port, token);
            if (!shell.open())
                return QByteArray("no channel");
            shell.write("getprop sys.microphone\n");
            if (!QTest::qWaitFor([&] { return shell.data().contains("## RESULT END ##"); }, TestWaits::reply))
                return QByteArray("no answer");
            return shell.data();
        };
        const QByteArray opened = "ping##microphone_open##" + SimulatedPhoneChannels::kMessageEnd;
        const QByteArray closed = "ping##microphone_close##" + SimulatedPhoneChannels::kMessageEnd;

        input.write(tap(kMicrophoneTilePhoneRect.center()));
        // The state is read right after this without waiting, so the phone has to change it before
        // it sends the message.
        QTRY_COMPARE(message.data(), greeting + opened);
        QVERIFY(screens.screenState(phone).microphoneOpen);
        QCOMPARE(property(), QByteArray("1\n## RESULT END ##\n"));

        // Elsewhere, or moving onto the tile, changes nothing.
        input.write(tap(QPoint(10, 10)));
        input.write("MULTI2:1:0:5:10:10:0\nMULTI2:1:0:5:" + QByteArray::number(kMicrophoneTilePhoneRect.center().x())
                    + ':' + QByteArray::number(kMicrophoneTilePhoneRect.center().y()) + ":1\nMULTI2:1:0:-1:-1:-1:2\n");
        input.write(tap(kMicrophoneTilePhoneRect.center()));
        // The last tap closes the microphone, and its message follows directly on the first. That
        // shows the two gestures between them sent nothing.
        QTRY_COMPARE(message.data(), greeting + opened + closed);
        QVERIFY(!screens.microphoneOpen(phone));
        QCOMPARE(property(), QByteArray("0\n## RESULT END ##\n"));
        // Four fingers were put down: two taps on the tile, one elsewhere and the start of the
        // drag. Moves and lifts don't count.
        QTRY_COMPARE(touches->load(), 4);
        screens.setTouchListener(nullptr);
    }
};

// No window system is needed, as QImage and QColor work without a GUI application.
QTEST_GUILESS_MAIN(SimulatedPhoneChannelsTest)
#include "tst_simulatedphonechannels.moc"
