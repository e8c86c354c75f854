/*
 * Runs a VideoFrameServer on a loopback port and checks what a connected client gets back from it.
 * init() builds a fresh server for each test, and its screen source hands out m_screen, so a test
 * changes that state under m_mutex and then waits for a later frame to show it. The blocking
 * Viewer plays the client: it sends a hello line, reads one reply line and then takes typed
 * packets from the same buffer. lastFrame() gives the server's own record, so a test can compare
 * the picture with the state behind it. The tile checks also call the renderer directly.
 */
#include "SimulatorData.h"
#include "agent/MicrophoneTile.h"
#include "agent/PhoneScreenRenderer.h"
#include "agent/PhoneSounds.h"
#include "agent/SimulatedPhoneChannels.h"
#include "agent/SimulatorVideoSetup.h"
#include "agent/VideoFrameServer.h"
#include "platform/rtc/RtcWire.h"
#include "util/Md5.h"
#include "TestWaits.h"

#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QMutex>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

// Exactly eight characters, so the full id and the eight-character form used in a hello are the
// same here.
const QString kVideoPhone = QStringLiteral("simA0001");
const QString kVideoToken = QStringLiteral("sim-access");

// The video library's side of the protocol, blocking.
class Viewer
{
public:
    // Only starts the connection. The wait for it is in hello(), which therefore has to be called
    // before anything is read or sent.
    explicit Viewer(quint16 port) { m_socket.connectToHost(QStringLiteral("127.0.0.1"), port); }

    // An empty line connects and sends nothing. False means that the connection or the write did
    // not finish in time.
    bool hello(const QByteArray &line)
    {
        if (!m_socket.waitForConnected(TestWaits::channelLinked))
            return false;
        if (line.isEmpty())
            return true;
        m_socket.write(line);
        return m_socket.waitForBytesWritten(TestWaits::reply);
    }
    // Empty when the server closed or stayed silent.
    QByteArray replyLine()
    {
        // Works on m_buffer, which nextPacket() shares, so packet bytes that arrive in the same
        // read as the reply line are not lost.
        QByteArray line;
        QDeadlineTimer deadline(TestWaits::reply);
        while (RtcWire::takeLine(m_buffer, &line) == 0 && !deadline.hasExpired()) {
            // A quiet 100 ms alone does not end the wait. The loop stops early only if the socket
            // is no longer connected as well.
            if (!m_socket.waitForReadyRead(100) && m_socket.state() != QAbstractSocket::ConnectedState)
                break;
            m_buffer += m_socket.readAll();
        }
        return line;
    }
    // A timeout or a broken stream gives an empty payload and so a null image, which callers
    // detect with isNull().
    QImage nextFrame() { return QImage::fromData(nextPacket(RtcWire::Packet::Frame), "JPEG"); }
    QByteArray nextSound() { return nextPacket(RtcWire::Packet::Sound); }
    void sendSound(const QByteArray &pcm) { send(RtcWire::soundPacket(pcm)); }
    void send(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.waitForBytesWritten(TestWaits::reply);
    }
    // The wait for data is there to let the blocking socket notice the disconnect, as no event
    // loop runs in this function. Bytes that arrive meanwhile stay unread and do not count as a
    // failure.
    bool closedByServer()
    {
        QDeadlineTimer deadline(TestWaits::reply);
        while (m_socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired())
            m_socket.waitForReadyRead(100);
        return m_socket.state() != QAbstractSocket::ConnectedState;
    }

private:
    // The next packet of the kind; the others on the way are skipped.
    QByteArray nextPacket(RtcWire::Packet wanted)
    {
        // One deadline covers the whole search, so a steady flow of packets of another kind cannot
        // stretch it.
        QDeadlineTimer deadline(TestWaits::reply);
        while (!deadline.hasExpired()) {
            RtcWire::Packet kind;
            QByteArray payload;
            // A negative result ends the search, zero means that more bytes are needed, and a
            // positive one means that a packet was taken. A packet of the wrong kind passes both
            // checks below, and the loop tries the buffer again before it reads the socket.
            const int got = RtcWire::takePacket(m_buffer, &kind, &payload);
            if (got < 0)
                break;
            if (got > 0 && kind == wanted)
                return payload;
            if (got == 0) {
                m_socket.waitForReadyRead(100);
                m_buffer += m_socket.readAll();
            }
        }
        return QByteArray();
    }

    QTcpSocket m_socket;
    QByteArray m_buffer;
};

// Uses limits instead of one exact colour, because JPEG compression shifts pixel values: (200, 90,
// 90) still counts as red, (200, 120, 90) does not.
bool isTouchRed(const QColor &c)
{
    return c.red() > 180 && c.green() < 100 && c.blue() < 100;
}

} // namespace

// The simulated phones' video: who may watch, and that the frames show the
// input a phone received.
class TestSimulatorVideo : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void framesShowTheInputOfThePhone();
    void loginsThatAreRefused_data();
    void loginsThatAreRefused();
    void setupPointsTheAccountAtTheVideo();
    void longPhoneIdsAnswerToTheirFirstEight();
    void soundGoesBothWays();
    void tileShowsTheMicrophoneAndItsLevel();
    void openMicrophoneHearingNothingSaysThePcHasNone();

private:
    // Guards m_screen between the test body, which changes it, and the server's screen source,
    // which copies it.
    mutable QMutex m_mutex;
    PhoneScreenState m_screen;
    // Declared after m_mutex and m_screen, so it is destroyed before the state that its screen
    // source reads.
    std::unique_ptr<VideoFrameServer> m_server;
    quint16 m_port = 0;
};

void TestSimulatorVideo::init()
{
    // The test functions share one fixture object, so touches or an open microphone left by an
    // earlier test have to be wiped here.
    m_screen = PhoneScreenState();
    m_server = std::make_unique<VideoFrameServer>();
    m_server->setPhones({{kVideoPhone, QStringLiteral("Phone A")}});
    // The server is given the plain token, while a hello carries its MD5 digest.
    m_server->setTokens({kVideoToken});
    m_server->setFrameInterval(20);
    // Has to run out well within the waits of replyLine() and closedByServer(), since the "silent"
    // row depends on it.
    m_server->setHelloTimeout(200);
    // Returns a copy made under the lock, so a frame is drawn from one consistent state even while
    // a test is changing m_screen.
    m_server->setScreenSource([this](const QString &uuid) {
        QMutexLocker lock(&m_mutex);
        return uuid == kVideoPhone ? m_screen : PhoneScreenState();
    });
    // Port 0 asks for any free port. The returned number is the one in use, and the tests treat 0
    // as a failure.
    m_port = m_server->listen(0);
    QVERIFY(m_port > 0);
}

void TestSimulatorVideo::cleanup()
{
    m_server.reset();
}

void TestSimulatorVideo::framesShowTheInputOfThePhone()
{
    Viewer viewer(m_port);
    QVERIFY(viewer.hello(RtcWire::helloLine(kVideoPhone.toLatin1(), getMd5(kVideoToken).toLatin1())));
    QCOMPARE(viewer.replyLine(), "OK 1 " + kVideoPhone.toLatin1());
    QTRY_COMPARE(m_server->streamCount(), 1);

    QImage frame = viewer.nextFrame();
    QCOMPARE(frame.size(), kSimulatedFrameSize);
    const QPoint touch(540, 960);
    // Phone coordinates are scaled to the smaller frame, here by half: (540, 960) becomes (270,
    // 480).
    const QPoint drawn = framePointOf(touch);
    QCOMPARE(drawn, QPoint(270, 480));
    // The spot must not be red beforehand, or finding red there after the touch would prove
    // nothing.
    QVERIFY(!isTouchRed(frame.pixelColor(drawn)));

    {
        // Both fields change under one lock, so the first frame that shows the touch also carries
        // the input line compared below.
        QMutexLocker lock(&m_mutex);
        m_screen.touches = {touch};
        m_screen.recentLines = {"MULTI2:1:0:5:540:960:0"};
    }
    // Frames already on their way may predate the touch.
    QTRY_VERIFY_WITH_TIMEOUT(isTouchRed(viewer.nextFrame().pixelColor(drawn)), TestWaits::reply);
    // Taken once as a copy, so number, state and jpeg belong to the same frame although the server
    // keeps sending.
    const VideoFrameServer::FrameRecord last = m_server->lastFrame(kVideoPhone);
    QVERIFY(last.number > 1);
    QCOMPARE(last.state.name, QStringLiteral("Phone A"));
    QCOMPARE(last.state.recentLines, QList<QByteArray>{"MULTI2:1:0:5:540:960:0"});
    QVERIFY(isTouchRed(QImage::fromData(last.jpeg, "JPEG").pixelColor(drawn)));
}

void TestSimulatorVideo::loginsThatAreRefused_data()
{
    QTest::addColumn<QByteArray>("hello");
    QTest::addColumn<QByteArray>("reply");

    const QByteArray digest = getMd5(kVideoToken).toLatin1();
    // The digest is the right one, which leaves the phone id as the only reason to refuse.
    QTest::newRow("unknown phone") << RtcWire::helloLine("nobody00", digest) << QByteArray("NO unknown phone");
    QTest::newRow("wrong token") << RtcWire::helloLine(kVideoPhone.toLatin1(), getMd5(QStringLiteral("x")).toLatin1())
                                 << QByteArray("NO bad token");
    // An empty expected reply means that the server closes the connection without answering.
    QTest::newRow("not a hello") << QByteArray("GET / HTTP/1.1\r\n") << QByteArray();
    // Ten bytes longer than kMaxLineBytes and without a line end, so the server never sees a
    // complete line.
    QTest::newRow("endless line") << QByteArray(RtcWire::kMaxLineBytes + 10, 'a') << QByteArray();
    // hello() writes nothing for this row, so the close has to come from the hello timeout set in
    // init().
    QTest::newRow("silent") << QByteArray() << QByteArray();
}

void TestSimulatorVideo::loginsThatAreRefused()
{
    QFETCH(QByteArray, hello);
    QFETCH(QByteArray, reply);

    Viewer viewer(m_port);
    QVERIFY(viewer.hello(hello));
    QCOMPARE(viewer.replyLine(), reply);
    QVERIFY(viewer.closedByServer());
    // A refused login must leave no trace: no stream is counted, and the frame number is still 0
    // because no frame was made for the phone.
    QCOMPARE(m_server->streamCount(), 0);
    QCOMPARE(m_server->lastFrame(kVideoPhone).number, 0);
}

void TestSimulatorVideo::setupPointsTheAccountAtTheVideo()
{
    QFile file(QStringLiteral(SIMULATOR_DATA_DIR "/demo.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    SimulatorData data;
    QString error;
    QVERIFY2(data.load(file.readAll(), &error), qPrintable(error));
    SimulatedPhoneChannels channels;
    VideoFrameServer video;
    // Writes the port it got into data, so the account and the phone list have to be read after
    // this call.
    const quint16 port = startSimulatorVideo(&video, &channels, &data, 0);
    QVERIFY(port > 0);
    QCOMPARE(data.account().info.value(QStringLiteral("signalUrl")).toString(),
             QStringLiteral("tcp://127.0.0.1:%1").arg(port));
    const QJsonObject phone = data.groups().first().phones.first();
    QCOMPARE(phone.value(QStringLiteral("signal_port")).toString(), QString::number(port));

    // The account's token logs in to any of its phones, whose name is shown.
    const QByteArray uuid = phone.value(QStringLiteral("guestuuid")).toString().toLatin1();
    Viewer viewer(port);
    QVERIFY(viewer.hello(RtcWire::helloLine(uuid, getMd5(data.account().accesstoken).toLatin1())));
    QVERIFY(viewer.replyLine().startsWith("OK "));
    // Waits for a frame to arrive first, because lastFrame() has no state to compare until one has
    // been made.
    QVERIFY(!viewer.nextFrame().isNull());
    QCOMPARE(video.lastFrame(QString::fromLatin1(uuid)).state.name, phone.value(QStringLiteral("nametag")).toString());
}

void TestSimulatorVideo::longPhoneIdsAnswerToTheirFirstEight()
{
    // The phone window knows a phone by the first 8 characters of its id.
    const QString longId = QStringLiteral("sim00000042");
    // Replaces the server from init() with one that knows a single eleven-character id,
    // "sim00000042", which a viewer has to shorten to "sim00000".
    m_server = std::make_unique<VideoFrameServer>();
    m_server->setPhones({{longId, QStringLiteral("Phone 43")}});
    m_server->setFrameInterval(20);
    m_server->setScreenSource([](const QString &) { return PhoneScreenState(); });
    m_port = m_server->listen(0);
    QVERIFY(m_port > 0);

    Viewer viewer(m_port);
    QVERIFY(viewer.hello(RtcWire::helloLine("sim00000", getMd5(kVideoToken).toLatin1())));
    QCOMPARE(viewer.replyLine(), QByteArray("OK 1 sim00000"));
    QVERIFY(!viewer.nextFrame().isNull());
    // Inside the program the phone keeps its full id; only the hello uses the short form.
    QCOMPARE(m_server->lastFrame(longId).state.name, QStringLiteral("Phone 43"));

    // The full id is refused although it begins with the short one, so a hello has to carry just
    // the eight characters.
    Viewer whole(m_port);
    QVERIFY(whole.hello(RtcWire::helloLine(longId.toLatin1(), getMd5(kVideoToken).toLatin1())));
    QCOMPARE(whole.replyLine(), QByteArray("NO unknown phone"));
}

void TestSimulatorVideo::soundGoesBothWays()
{
    Viewer viewer(m_port);
    QVERIFY(viewer.hello(RtcWire::helloLine(kVideoPhone.toLatin1(), getMd5(kVideoToken).toLatin1())));
    QCOMPARE(viewer.replyLine(), "OK 1 " + kVideoPhone.toLatin1());
    QTRY_COMPARE(m_server->streamCount(), 1);

    // The phone's sound, between the frames.
    const QByteArray tone = PhoneSounds::touchTone();
    // Multiplies before dividing by 1000, since 44100 / 1000 on its own would be cut to 44 in
    // whole numbers.
    QCOMPARE(tone.size(), 44100 * PhoneSounds::kToneMs / 1000 * 4);
    // Sound for an id that has no stream must not disturb the stream that is open.
    m_server->sendSound(QStringLiteral("nobody00"), tone);
    m_server->sendSound(kVideoPhone, tone);
    QCOMPARE(viewer.nextSound(), tone);
    QVERIFY(!viewer.nextFrame().isNull());

    // The desktop microphone: its level shows on the frames until it falls silent.
    viewer.sendSound(tone);
    QTRY_COMPARE(m_server->soundReceived(kVideoPhone), qint64(tone.size()));
    QTRY_VERIFY(m_server->lastFrame(kVideoPhone).state.microphoneLevel > 0.1);
    // The level can fall in two ways. Here a block of zeros brings it down, while after the second
    // tone nothing more is sent and it has to drop by itself.
    viewer.sendSound(QByteArray(8820, '\0'));
    QTRY_COMPARE(m_server->lastFrame(kVideoPhone).state.microphoneLevel, 0.0);
    viewer.sendSound(tone);
    QTRY_VERIFY(m_server->lastFrame(kVideoPhone).state.microphoneLevel > 0.1);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->lastFrame(kVideoPhone).state.microphoneLevel, 0.0, TestWaits::reply);

    // Only sound comes from a viewer.
    viewer.send(RtcWire::framePacket("jpeg"));
    QVERIFY(viewer.closedByServer());
}

void TestSimulatorVideo::tileShowsTheMicrophoneAndItsLevel()
{
    // The expected values lie on a logarithmic scale from 0.001 to 1: 0.01 is one of the three
    // powers of ten up, hence a third. Zero needs its own check because it has no finite
    // logarithm.
    QCOMPARE(microphoneBarShare(0.0), 0.0);
    QCOMPARE(microphoneBarShare(0.001), 0.0);
    QCOMPARE(microphoneBarShare(1.0), 1.0);
    QVERIFY(qAbs(microphoneBarShare(0.01) - 1.0 / 3) < 1e-9);

    PhoneScreenState state;
    const QRect tile(framePointOf(kMicrophoneTilePhoneRect.topLeft()),
                     framePointOf(kMicrophoneTilePhoneRect.bottomRight()));
    // A point on the level bar, halfway across the tile. On the scale above, level 0.5 gives a
    // share of about 0.9, so the bar reaches well past it.
    const QPoint barMiddle(tile.center().x(), tile.bottom() - 18);
    const auto green = [](const QColor &c) { return c.green() > 150 && c.red() < 120; };
    QVERIFY(!green(renderPhoneScreen(state).pixelColor(barMiddle)));
    state.microphoneOpen = true;
    state.microphoneLevel = 0.5;
    QVERIFY(green(renderPhoneScreen(state).pixelColor(barMiddle)));
    QVERIFY(isOnMicrophoneTile(kMicrophoneTilePhoneRect.center()));
    QVERIFY(!isOnMicrophoneTile(QPoint(100, 100)));
}

void TestSimulatorVideo::openMicrophoneHearingNothingSaysThePcHasNone()
{
    m_server->setNoMicrophoneAfter(300);
    Viewer viewer(m_port);
    QVERIFY(viewer.hello(RtcWire::helloLine(kVideoPhone.toLatin1(), getMd5(kVideoToken).toLatin1())));
    QCOMPARE(viewer.replyLine(), "OK 1 " + kVideoPhone.toLatin1());
    const auto missing = [this] { return m_server->lastFrame(kVideoPhone).state.microphoneMissing; };
    // At an interval of 20, more than 20 frames span at least 400, which is longer than the 300
    // set above. A closed microphone would have raised the flag by now if it could.
    QTRY_VERIFY(m_server->lastFrame(kVideoPhone).number > 20);
    QVERIFY(!missing());

    // Open, and the window sends nothing at all: a PC without a microphone.
    {
        QMutexLocker lock(&m_mutex);
        m_screen.microphoneOpen = true;
    }
    QTRY_VERIFY_WITH_TIMEOUT(missing(), TestWaits::reply);
    // Silence is a microphone that hears nothing: it is there while it flows.
    const auto sendSilence = [&viewer] {
        viewer.sendSound(QByteArray(8820, '\0'));
        return true;
    };
    // The check is retried until it holds, and each retry sends another block of silence, so the
    // sound keeps flowing while the flag clears.
    QTRY_VERIFY_WITH_TIMEOUT(sendSilence() && !missing(), TestWaits::reply);
    // Nothing is sent any more, so the flag has to come back while the microphone is still open.
    QTRY_VERIFY_WITH_TIMEOUT(missing(), TestWaits::reply);
    {
        QMutexLocker lock(&m_mutex);
        m_screen.microphoneOpen = false;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!missing(), TestWaits::reply);

    // The tile says so where the level bar stands.
    PhoneScreenState state;
    state.microphoneOpen = true;
    const QRect tile(framePointOf(kMicrophoneTilePhoneRect.topLeft()),
                     framePointOf(kMicrophoneTilePhoneRect.bottomRight()));
    // Searches the whole tile, because the position of single letters is not fixed. The lower
    // limit on green keeps out red, the upper one bright yellow, and the limit on blue keeps out
    // white.
    const auto amberIn = [&tile](const QImage &screen) {
        for (int y = tile.top(); y <= tile.bottom(); ++y) {
            for (int x = tile.left(); x <= tile.right(); ++x) {
                const QColor c = screen.pixelColor(x, y);
                if (c.red() > 200 && c.green() > 140 && c.green() < 210 && c.blue() < 110)
                    return true;
            }
        }
        return false;
    };
    // An open tile without the flag must hold no amber, or the next check would pass for the wrong
    // reason.
    QVERIFY(!amberIn(renderPhoneScreen(state)));
    state.microphoneMissing = true;
    QVERIFY(amberIn(renderPhoneScreen(state)));
    QVERIFY(microphoneMissingText().contains(QStringLiteral("no microphone")));
}

QTEST_MAIN(TestSimulatorVideo)
#include "tst_simulatorvideo.moc"
