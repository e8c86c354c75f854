/*
 * Drives librtc.so through LinuxRtcLibrary against a frame server inside the test process and
 * checks what comes out: callbacks, painted pixels, played sound and microphone bytes. A login
 * makes the library connect and send a hello line; the server's answer decides whether packets
 * follow. The library reports from its own threads into the global reports, which is locked and
 * reset before each test. The fake server runs on the test's thread, so it accepts and reads only
 * while a QTRY macro or qWait turns the event loop. One library object serves all tests, with init
 * and uninit around each.
 */
#include "IpcPlant.h"
#include "PcmAnalysis.h"
#include "PrivatePulseAudio.h"
#include "ScopedEnvironment.h"
#include "config/DevodGlobals.h"
#include "platform/LinuxRtcLibrary.h"
#include "platform/PrivateSharedMemory.h"
#include "platform/rtc/MicrophoneRing.h"
#include "platform/rtc/RtcWire.h"
#include "TestWaits.h"

#include <QBuffer>
#include <QImage>
#include <QMutex>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// What the library's callbacks reported, from whichever thread.
struct Reports
{
    QMutex mutex;
    QList<int> peerIds;
    int firstFrames = 0;
    // Starts true and is only ever cleared, so one callback on the GUI thread leaves it false
    // until the next reset. With no callback at all it stays true.
    bool offGuiThread = true;

    void reset()
    {
        QMutexLocker lock(&mutex);
        peerIds.clear();
        firstFrames = 0;
        offGuiThread = true;
    }
    QList<int> peers()
    {
        QMutexLocker lock(&mutex);
        return peerIds;
    }
    int frames()
    {
        QMutexLocker lock(&mutex);
        return firstFrames;
    }
};

Reports reports;

// The caller holds reports.mutex already. Locking it here too would deadlock, as a QMutex is not
// recursive by default.
void notGui()
{
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        reports.offGuiThread = false;
}

void onPeerId(int peerId)
{
    QMutexLocker lock(&reports.mutex);
    notGui();
    reports.peerIds << peerId;
}

void onFirstFrame()
{
    QMutexLocker lock(&reports.mutex);
    notGui();
    ++reports.firstFrames;
}

// JPEG loses some colour exactness even at quality 95, which is why painted pixels are compared
// through near() and not for equality.
QByteArray jpegOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

// Left half red, right half blue.
QImage halves()
{
    QImage image(80, 80, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixelColor(x, y, Qt::red);
    return image;
}

// Each channel may be off by up to 59. That absorbs JPEG rounding and still keeps the test colours
// apart, since red and blue differ by 255 in two channels.
bool near(QColor actual, QColor expected)
{
    return qAbs(actual.red() - expected.red()) < 60 && qAbs(actual.green() - expected.green()) < 60
        && qAbs(actual.blue() - expected.blue()) < 60;
}

// A frame server on the test's thread: answers the hello with a scripted
// line and sends frames when told.
class FakeFrameServer : public QObject
{
public:
    // Listens on a free port that the system picks; url() puts it into the address. Each
    // connection gets its own buffer and hello flag, held by its readyRead lambda.
    FakeFrameServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // An accepted socket starts as a child of the QTcpServer. Owned by this object
                // instead, it lives until the fake server goes, so the pointers in m_sockets stay
                // valid after a disconnect.
                socket->setParent(this);
                m_sockets << socket;
                ++connections;
                connect(socket, &QTcpSocket::disconnected, this, [this] { ++disconnections; });
                // TCP may split or join what the library writes, so bytes are kept between
                // readyRead signals until a whole line or packet is there.
                auto buffer = std::make_shared<QByteArray>();
                auto helloSeen = std::make_shared<bool>(false);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, helloSeen] {
                    *buffer += socket->readAll();
                    QByteArray line;
                    if (!*helloSeen && RtcWire::takeLine(*buffer, &line) == 1) {
                        *helloSeen = true;
                        hellos << line;
                        // A null answer, the default, keeps the server silent, though the hello is
                        // still recorded. The answer is read when a hello arrives, so changing it
                        // later affects only connections yet to say hello.
                        if (!answer.isNull())
                            socket->write(answer);
                    }
                    RtcWire::Packet kind;
                    QByteArray payload;
                    // Several packets may have arrived at once, and some right behind the hello,
                    // so packets are taken until none is complete. Their kind is not looked at:
                    // every payload is added to heard.
                    while (*helloSeen && RtcWire::takePacket(*buffer, &kind, &payload) == 1)
                        heard += payload;
                });
            }
        });
    }

    QByteArray url(const char *phoneId = "a1b2c3d4") const
    {
        return "tcp://127.0.0.1:" + QByteArray::number(m_server.serverPort()) + '/' + phoneId;
    }
    void sendFrame(const QImage &image)
    {
        const QByteArray packet = RtcWire::framePacket(jpegOf(image));
        for (QTcpSocket *socket : qAsConst(m_sockets)) {
            // Sockets that were closed or dropped stay in the list, so after a reconnect only the
            // live one gets the frame.
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write(packet);
        }
    }
    void sendSound(const QByteArray &pcm) { sendRaw(RtcWire::soundPacket(pcm)); }
    // As a server that restarts: every open connection is cut.
    void dropAll()
    {
        for (QTcpSocket *socket : qAsConst(m_sockets))
            socket->abort();
    }
    // Nothing is framed here, which lets a test send an answer line by hand or a length that no
    // proper packet has.
    void sendRaw(const QByteArray &bytes)
    {
        for (QTcpSocket *socket : qAsConst(m_sockets))
            socket->write(bytes);
    }

    QByteArray answer;
    QList<QByteArray> hellos;
    // The microphone sound the library sent.
    QByteArray heard;
    int connections = 0;
    int disconnections = 0;

private:
    QTcpServer m_server;
    QList<QTcpSocket *> m_sockets;
};

// One second of a tone, 16-bit stereo at 44100 Hz.
QByteArray toneSecond(int hz)
{
    // One sample for each of two channels at 2 bytes makes 4 bytes a frame, so a second is 176400
    // bytes. Both channels get the same value, at i * 4 and i * 4 + 2.
    QByteArray pcm(44100 * 4, '\0');
    for (int i = 0; i < 44100; ++i) {
        const auto value = qint16(std::lround(12000 * std::sin(2 * M_PI * hz * i / 44100)));
        qToLittleEndian<qint16>(value, pcm.data() + i * 4);
        qToLittleEndian<qint16>(value, pcm.data() + i * 4 + 2);
    }
    return pcm;
}

QByteArray describeSound(const QByteArray &pcm)
{
    return QByteArray::number(pcm.size()) + " bytes, level " + QByteArray::number(RtcWire::soundLevel(pcm)) + ", "
        + QByteArray::number(PcmAnalysis::frequency(pcm)) + " Hz";
}

// Milliseconds of pcm that are loud, counted in 10-ms stretches.
int loudMs(const QByteArray &pcm)
{
    // 441 frames are 10 ms at 44100 Hz, which is 1764 bytes. A shorter rest at the end of pcm is
    // not counted.
    constexpr int stretch = 441 * 4;
    int loud = 0;
    for (int at = 0; at + stretch <= pcm.size(); at += stretch)
        loud += RtcWire::soundLevel(pcm.mid(at, stretch)) > 0.05 ? 10 : 0;
    return loud;
}

// Needs at least 100 ms of sound, 17640 bytes, before the frequency is judged. The pitch may be
// off by less than 3 percent: for 440 Hz that is 13.2 Hz either way.
bool carriesTone(const QByteArray &pcm, double hz)
{
    return pcm.size() >= 4410 * 4 && RtcWire::soundLevel(pcm) > 0.05 && qAbs(PcmAnalysis::frequency(pcm) - hz) < hz * 0.03;
}

const char kDigest[] = "0123456789abcdef0123456789abcdef";

// What the library says about the microphone ring, from its stream's thread.
struct RingWarnings
{
    QMutex mutex;
    QStringList lines;
    // The handler that was installed before; every message is passed on to it, so the test log
    // stays complete.
    QtMessageHandler previous = nullptr;

    QStringList taken()
    {
        QMutexLocker lock(&mutex);
        return lines;
    }
};
RingWarnings ringWarnings;

// Runs on whichever thread logs the message. The lock covers only the list and is released before
// the previous handler is called, so slow output never holds up taken().
void keepRingWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QStringLiteral("microphone ring"))) {
        QMutexLocker lock(&ringWarnings.mutex);
        ringWarnings.lines << message;
    }
    if (ringWarnings.previous)
        ringWarnings.previous(type, context, message);
}

} // namespace

// The video library stand-in, loaded as the window loads it, against a fake
// frame server on loopback.
class TestRtcLibrary : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loginOutcomes_data();
    void loginOutcomes();
    void framesArePaintedTurnedAndReportedOnce();
    void uninitEndsTheStreamAndInitStartsAgain();
    void clearedCallbacksAreNotCalled();
    void brokenFrameLengthEndsTheStream();
    void unansweredOrLostConnectionIsMadeAgain();
    void patternNeedsNoServer();
    void noPeerNeverConnects();
    void missingLibraryDoesNothing();
    void packetKinds_data();
    void packetKinds();
    void microphoneRingGoesToThePeer();
    void ringOthersReachIsNotRead_data();
    void ringOthersReachIsNotRead();
    void phoneSoundPlaysUnlessMuted();
    void shortTonesArePlayedWhole();

private:
    QColor pixel(QPoint at);

    // Members are destroyed in reverse order, so the window and the library go before the
    // environment, the runtime folder and the sound server that the library was loaded with.
    PrivatePulseAudio m_pulse;
    // The microphone ring's key files: this run's own runtime folder.
    QTemporaryDir m_runtime;
    ScopedEnvironment m_environment;
    std::unique_ptr<LinuxRtcLibrary> m_library;
    std::unique_ptr<QWidget> m_window;
};

void TestRtcLibrary::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    // The private runtime folder and sound server are set up before the library is loaded, so that
    // it finds these and not the user's own.
    m_environment.set("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error()));
    m_pulse.useInThisProcess();
    m_library = std::make_unique<LinuxRtcLibrary>(QStringLiteral(TEST_PROGRAMS_DIR "/librtc.so"));
    QVERIFY2(m_library->isLoaded(), "librtc.so is not built");
}

// Runs before every test and every data row. The window is made anew each time, and its native id
// is handed over before any login can bring a frame.
void TestRtcLibrary::init()
{
    reports.reset();
    m_window = std::make_unique<QWidget>();
    m_window->resize(80, 80);
    m_window->show();
    m_library->wnd(m_window->winId());
    m_library->init();
    m_library->loginCallback(onPeerId, onFirstFrame);
}

void TestRtcLibrary::cleanup()
{
    // The stream is ended first, so that nothing is still being painted when the window id is
    // withdrawn and the widget destroyed. The rotation goes back to 0 because the library object
    // is kept for the next test.
    m_library->uninit();
    m_library->rotation(0);
    m_library->wnd(0);
    m_window.reset();
}

// Grabs the window afresh on each call, so a QTRY macro that repeats the call sees a frame painted
// in the meantime.
QColor TestRtcLibrary::pixel(QPoint at)
{
    return m_window->grab().toImage().pixelColor(at);
}

void TestRtcLibrary::loginOutcomes_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("disableFilter");
    QTest::addColumn<QList<int>>("peers");

    // An answer is OK, the peer id and the phone id. The login is accepted only if the phone id is
    // the a1b2c3d4 that url() asks for, unless the filter is off, and if the peer id is not 0.
    QTest::newRow("accepted") << QByteArray("OK 42 a1b2c3d4\n") << false << QList<int>{42};
    QTest::newRow("refused") << QByteArray("NO bad token\n") << false << QList<int>{};
    QTest::newRow("another phone") << QByteArray("OK 7 zzzzzzzz\n") << false << QList<int>{};
    QTest::newRow("another phone, filter off") << QByteArray("OK 7 zzzzzzzz\n") << true << QList<int>{7};
    QTest::newRow("peer id zero") << QByteArray("OK 0 a1b2c3d4\n") << false << QList<int>{};
    QTest::newRow("not the protocol") << QByteArray("HTTP/1.1 400 Bad Request\n") << false << QList<int>{};
}

void TestRtcLibrary::loginOutcomes()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, disableFilter);
    QFETCH(QList<int>, peers);

    FakeFrameServer server;
    server.answer = answer;
    if (disableFilter)
        m_library->disableFilter();
    m_library->login(server.url().constData(), 0, kDigest);
    QTRY_COMPARE_WITH_TIMEOUT(server.hellos.size(), 1, TestWaits::reply);
    // The hello carries the phone id from the address's path and the digest given to login, after
    // the protocol word. The line end is already gone, as takeLine gives the bare line.
    QCOMPARE(server.hellos.first(), QByteArray("RTC1 a1b2c3d4 ") + kDigest);
    if (peers.isEmpty()) {
        // A refused login ends the library's side of the connection.
        QTRY_COMPARE_WITH_TIMEOUT(server.disconnections, 1, TestWaits::reply);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(reports.peers(), peers, TestWaits::reply);
    }
    // For a refused login this check is not too early: the library has closed the connection by
    // then, so its decision is made.
    QCOMPARE(reports.peers(), peers);
    QVERIFY(reports.offGuiThread);
}

void TestRtcLibrary::framesArePaintedTurnedAndReportedOnce()
{
    FakeFrameServer server;
    server.answer = "OK 5 a1b2c3d4\n";
    m_library->login(server.url().constData(), 0, kDigest);
    QTRY_COMPARE_WITH_TIMEOUT(reports.peers(), QList<int>{5}, TestWaits::reply);

    server.sendFrame(halves());
    QTRY_VERIFY_WITH_TIMEOUT(near(pixel({10, 10}), Qt::red), TestWaits::reply);
    QVERIFY(near(pixel({70, 70}), Qt::blue));
    QCOMPARE(reports.frames(), 1);

    // Turned a quarter clockwise, the left half comes on top.
    m_library->rotation(90);
    // No new frame is sent: the turn applies to the one already shown. Pixel 70,10 was blue before
    // it, so red there can only come from the rotation.
    QTRY_VERIFY_WITH_TIMEOUT(near(pixel({70, 10}), Qt::red), TestWaits::reply);
    QVERIFY(near(pixel({10, 70}), Qt::blue));
    // After a half turn the red half is on the right. Pixel 10,10 was red both unturned and at 90
    // degrees, so waiting for blue really waits for this turn.
    m_library->rotation(180);
    QTRY_VERIFY_WITH_TIMEOUT(near(pixel({10, 10}), Qt::blue), TestWaits::reply);
    QVERIFY(near(pixel({70, 70}), Qt::red));

    m_library->rotation(0);
    QImage green(80, 80, QImage::Format_RGB32);
    green.fill(Qt::green);
    server.sendFrame(green);
    QTRY_VERIFY_WITH_TIMEOUT(near(pixel({10, 10}), Qt::green), TestWaits::reply);
    // The green frame has been painted by now, yet the count stays at 1: only the first frame of a
    // login is reported.
    QCOMPARE(reports.frames(), 1);
    QVERIFY(reports.offGuiThread);
}

void TestRtcLibrary::uninitEndsTheStreamAndInitStartsAgain()
{
    FakeFrameServer server;
    server.answer = "OK 5 a1b2c3d4\n";
    m_library->login(server.url().constData(), 0, kDigest);
    QTRY_COMPARE_WITH_TIMEOUT(reports.peers(), QList<int>{5}, TestWaits::reply);
    // A second login on the same connection is refused.
    m_library->login(server.url().constData(), 0, kDigest);

    m_library->uninit();
    QTRY_COMPARE_WITH_TIMEOUT(server.disconnections, 1, TestWaits::reply);
    // Had the second login opened a connection of its own, this would be 2.
    QCOMPARE(server.connections, 1);
    // Without init the library does not log in.
    m_library->login(server.url().constData(), 0, kDigest);

    m_library->init();
    server.answer = "OK 6 a1b2c3d4\n";
    m_library->login(server.url().constData(), 0, kDigest);
    // The brackets around the list are needed, as the preprocessor would take the comma in {5, 6}
    // as the end of a macro argument.
    QTRY_COMPARE_WITH_TIMEOUT(reports.peers(), (QList<int>{5, 6}), TestWaits::reply);
    // One connection from before uninit and one from after init. A third would mean that the login
    // made between the two had connected after all.
    QCOMPARE(server.connections, 2);
    server.sendFrame(halves());
    QTRY_VERIFY_WITH_TIMEOUT(near(pixel({10, 10}), Qt::red), TestWaits::reply);
    // Every login reports its own first frame.
    QTRY_COMPARE_WITH_TIMEOUT(reports.frames(), 1, TestWaits::reply);
}

void TestRtcLibrary::clearedCallbacksAreNotCalled()
{
    FakeFrameServer server;
    // No answer is set, so the login hangs between hello and acceptance, which leaves time to
    // clear the callbacks before the acceptance is sent by hand.
    m_library->login(server.url().constData(), 0, kDigest);
    QTRY_COMPARE_WITH_TIMEOUT(server.hellos.size(), 1, TestWaits::reply);
    m_library->loginCallback(nullptr, nullptr);
    server.sendRaw("OK 9 a1b2c3d4\n");
    server.sendFrame(halves());
    // The painted frame proves that the login was accepted and the stream ran, so the empty
    // reports below come from the cleared callbacks and not from a failed login.
    QTRY_VERIFY_WITH_TIMEOUT(near(pixel({10, 10}), Qt::red), TestWaits::reply);
    QVERIFY(reports.peers().isEmpty());
    QCOMPARE(reports.frames(), 0);
}

void TestRtcLibrary::brokenFrameLengthEndsTheStream()
{
    FakeFrameServer server;
    server.answer = "OK 5 a1b2c3d4\n";
    m_library->login(server.url().constData(), 0, kDigest);
    QTRY_COMPARE_WITH_TIMEOUT(reports.peers(), QList<int>{5}, TestWaits::reply);
    // Read as a big-endian length word this announces a frame of 2147483647 bytes. The library
    // must end the connection rather than wait for that many.
    server.sendRaw(QByteArray("\x7f\xff\xff\xff", 4));
    QTRY_COMPARE_WITH_TIMEOUT(server.disconnections, 1, TestWaits::reply);
    QCOMPARE(reports.frames(), 0);
}

// A peer too busy to answer the login in time, or one that restarts, costs
// a new connection, not the picture for the rest of the window's life.
void TestRtcLibrary::unansweredOrLostConnectionIsMadeAgain()
{
    FakeFrameServer server; // silent at first
    m_library->login(server.url().constData(), 0, kDigest);
    QTRY_COMPARE_WITH_TIMEOUT(server.hellos.size(), 1, TestWaits::reply);
    // The first hello has already gone unanswered and stays so. Peer 5 can therefore only come
    // from a second connection, which the count of two hellos confirms.
    server.answer = "OK 5 a1b2c3d4\n";
    QTRY_COMPARE_WITH_TIMEOUT(reports.peers(), QList<int>{5}, TestWaits::reply);
    QCOMPARE(server.hellos.size(), 2);

    server.answer = "OK 6 a1b2c3d4\n";
    server.dropAll();
    QTRY_COMPARE_WITH_TIMEOUT(reports.peers(), (QList<int>{5, 6}), TestWaits::reply);
    // The two earlier hellos and the one that followed the cut. No login was called for it: the
    // library came back by itself and took the new peer id 6.
    QCOMPARE(server.hellos.size(), 3);
    server.sendFrame(halves());
    QTRY_VERIFY_WITH_TIMEOUT(near(pixel({10, 10}), Qt::red), TestWaits::reply);
    QTRY_COMPARE_WITH_TIMEOUT(reports.frames(), 1, TestWaits::reply);
}

void TestRtcLibrary::patternNeedsNoServer()
{
    // The word pattern in place of an address makes the library draw its own picture, reported as
    // peer 1 with a first frame like a real stream.
    m_library->login("pattern", 0, kDigest);
    QTRY_COMPARE_WITH_TIMEOUT(reports.peers(), QList<int>{1}, TestWaits::reply);
    QTRY_COMPARE_WITH_TIMEOUT(reports.frames(), 1, TestWaits::reply);
    // Colour bars from white on the left to black on the right.
    QTRY_VERIFY_WITH_TIMEOUT(near(pixel({2, 2}), Qt::white), TestWaits::reply);
    QVERIFY(near(pixel({77, 2}), Qt::black));
}

void TestRtcLibrary::noPeerNeverConnects()
{
    FakeFrameServer server;
    m_library->login("nopeer", 0, kDigest);
    // There is no event to wait for when nothing should happen, so the test lets half a second
    // pass and then checks that no callback and no connection came.
    QTest::qWait(500);
    QVERIFY(reports.peers().isEmpty());
    QCOMPARE(reports.frames(), 0);
    QCOMPARE(server.connections, 0);
    QVERIFY(near(pixel({10, 10}), Qt::black));
}

void TestRtcLibrary::missingLibraryDoesNothing()
{
    // Every call on a library that failed to load must return quietly, so that callers need not
    // check isLoaded() first.
    LinuxRtcLibrary missing(QStringLiteral("/nonexistent/librtc.so"));
    QVERIFY(!missing.isLoaded());
    missing.init();
    missing.loginCallback(onPeerId, onFirstFrame);
    missing.login("pattern", 0, kDigest);
    missing.uninit();
}

void TestRtcLibrary::packetKinds_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<QByteArray>("payload");

    QTest::newRow("frame") << RtcWire::framePacket("jpeg") << 1 << false << QByteArray("jpeg");
    // A packet starts with a 4-byte big-endian word. With its top bit clear the word is the length
    // of a frame, here 2; with the bit set the other bits are the length of a sound, so 80000004
    // announces 4 bytes of sound.
    QTest::newRow("frame bytes unchanged") << QByteArray::fromHex("00000002abcd") << 1 << false
                                           << QByteArray::fromHex("abcd");
    QTest::newRow("sound") << QByteArray::fromHex("80000004 01020304") << 1 << true << QByteArray::fromHex("01020304");
    // Result 0 means that more bytes are needed, -1 that the stream is broken, and 1 that a packet
    // was taken. The sound column counts only for result 1.
    QTest::newRow("incomplete sound") << QByteArray::fromHex("80000004 0102") << 0 << false << QByteArray();
    QTest::newRow("incomplete word") << QByteArray::fromHex("8000") << 0 << false << QByteArray();
    // A sound of no bytes is an error and not an incomplete packet, as no further bytes could
    // complete it.
    QTest::newRow("empty sound") << QByteArray::fromHex("80000000") << -1 << false << QByteArray();
    QTest::newRow("sound over its limit") << RtcWire::soundPacket(QByteArray(RtcWire::kMaxSoundBytes + 1, 'x')) << -1
                                          << false << QByteArray();
    QTest::newRow("sound at its limit") << RtcWire::soundPacket(QByteArray(RtcWire::kMaxSoundBytes, 'x')) << 1 << true
                                        << QByteArray(RtcWire::kMaxSoundBytes, 'x');
}

void TestRtcLibrary::packetKinds()
{
    QFETCH(QByteArray, stream);
    QFETCH(int, result);
    QFETCH(bool, sound);
    QFETCH(QByteArray, payload);

    RtcWire::Packet kind = RtcWire::Packet::Frame;
    QByteArray taken;
    QCOMPARE(RtcWire::takePacket(stream, &kind, &taken), result);
    // Where no packet is taken, the payload must be left empty too.
    QCOMPARE(taken, payload);
    if (result == 1) {
        QCOMPARE(kind == RtcWire::Packet::Sound, sound);
        // takePacket removes what it has read from the buffer itself, so a stream of exactly one
        // packet ends up empty.
        QVERIFY(stream.isEmpty());
    }
}

void TestRtcLibrary::microphoneRingGoesToThePeer()
{
    using namespace MicrophoneRing;
    // The window's ring, as the window makes it.
    PrivateSharedMemory ring(key(projectName, QCoreApplication::applicationPid()));
    QVERIFY(ring.create(kSegmentBytes));
    // Cleared so that the read, write and ready words all start at 0 before the library can find
    // the ring.
    memset(ring.data(), 0, size_t(kSegmentBytes));
    char *header = static_cast<char *>(ring.data());
    // Sound from before the connection is not sent.
    const int before = kRingBytes - 6;
    // The 100 bytes end right at the write offset, like sound that was recorded and never read.
    // Any of these letters in server.heard would show that old sound was sent.
    memset(header + kHeaderBytes + before - 100, 'o', 100);
    store(header, kWriteOffset, before);

    FakeFrameServer server;
    server.answer = "OK 5 a1b2c3d4\n";
    m_library->login(server.url().constData(), 0, kDigest);
    QTRY_COMPARE_WITH_TIMEOUT(load(header, kReadyOffset), 1, TestWaits::reply);
    // On connecting, the reader moves its read offset up to the write offset, which is how the
    // older sound gets skipped.
    QCOMPARE(load(header, kReadOffset), before);

    // Written across the ring's end, as the window writes.
    const QByteArray sound = "microphone sound";
    // The text has 16 bytes and only 6 fit before the ring's end, so "microp" goes there and the
    // other 10 bytes go to the start. The new write offset is 10.
    memcpy(header + kHeaderBytes + before, sound.constData(), 6);
    memcpy(header + kHeaderBytes, sound.constData() + 6, size_t(sound.size() - 6));
    // The write offset is moved last: the reader runs on another thread and may read up to it as
    // soon as it changes, so the bytes must be there first.
    store(header, kWriteOffset, sound.size() - 6);
    QTRY_COMPARE_WITH_TIMEOUT(server.heard, sound, TestWaits::reply);
    QCOMPARE(load(header, kReadOffset), sound.size() - 6);

    // An ended connection no longer listens.
    m_library->uninit();
    // Checked without waiting, because uninit must have cleared the ready word by the time it
    // returns.
    QCOMPARE(load(header, kReadyOffset), 0);
    ring.detach();
}

void TestRtcLibrary::ringOthersReachIsNotRead_data()
{
    IpcPlant::addRows("ring", IpcPlant::everyMaker(), "lock", IpcPlant::everyMaker());
}

// Objects another user planted where they could guess the ring or its lock
// would be (under the System V keys of its key files) stand in nobody's way.
// A key file that names a ring others reach, as if its id had come round to
// theirs, would be the microphone they hear and fake: the reader refuses it
// and says why. The ring the window then makes is read as ever, and the
// plants are never written.
void TestRtcLibrary::ringOthersReachIsNotRead()
{
    using namespace MicrophoneRing;
    QFETCH(IpcPlant::Kind, kind);
    QFETCH(IpcPlant::Maker, maker);
    if (IpcPlant::needsRoot(maker) && ::geteuid() != 0)
        QSKIP("another user's objects need root");
    const QString ringKey = key(projectName, QCoreApplication::applicationPid());
    const bool segment = kind == IpcPlant::Kind::Segment;
    // This plant sits under the System V key that the ring's key file would give. The other one,
    // below, is named inside the key file itself and is made only for a ring, not for a lock.
    IpcPlant squatter;
    QVERIFY(squatter.plantUnderKey(kind, ringKey, maker, kSegmentBytes, 0));
    IpcPlant named;
    if (segment)
        QVERIFY(named.plantInKeyFile(ringKey, maker, kSegmentBytes, 0));

    {
        // Lines kept from an earlier data row would otherwise pass for this row's refusal.
        QMutexLocker lock(&ringWarnings.mutex);
        ringWarnings.lines.clear();
    }
    ringWarnings.previous = qInstallMessageHandler(keepRingWarnings);
    // Puts the old handler back on every way out, also when a failed QVERIFY returns early.
    auto restore = qScopeGuard([] { qInstallMessageHandler(ringWarnings.previous); });
    FakeFrameServer server;
    server.answer = "OK 5 a1b2c3d4\n";
    m_library->login(server.url().constData(), 0, kDigest);
    if (segment) {
        // The refusal is awaited before the window's ring is made, so that the reader has surely
        // met the planted one first.
        QTRY_VERIFY_WITH_TIMEOUT(!ringWarnings.taken().isEmpty(), TestWaits::reply);
        const QString said = ringWarnings.taken().first();
        QVERIFY2(said.contains(QStringLiteral("refused")), qPrintable(said));
    }
    PrivateSharedMemory ring(ringKey);
    QVERIFY2(ring.makeOrJoin(kSegmentBytes), qPrintable(ring.errorString()));
    // There was just one login, so the reader must have gone on looking after the refusal until it
    // found the proper ring.
    QTRY_COMPARE_WITH_TIMEOUT(load(ring.data(), kReadyOffset), 1, TestWaits::reply);
    QVERIFY(squatter.exists());
    if (segment) {
        QCOMPARE(squatter.contents(), squatter.planted());
        QCOMPARE(named.contents(), named.planted());
    }
}

void TestRtcLibrary::phoneSoundPlaysUnlessMuted()
{
    FakeFrameServer server;
    server.answer = "OK 5 a1b2c3d4\n";
    m_library->login(server.url().constData(), 0, kDigest);
    QTRY_COMPARE_WITH_TIMEOUT(reports.peers(), QList<int>{5}, TestWaits::reply);

    QVERIFY(m_pulse.startRecording(QStringLiteral("speaker.monitor")));
    server.sendSound(toneSecond(440));
    QByteArray heard;
    // The condition stores the last 100 ms in heard each time it is tried, so the failure message
    // describes the very bytes that were judged. Until 17640 bytes are recorded, carriesTone says
    // no.
    QTRY_VERIFY2_WITH_TIMEOUT(carriesTone(heard = m_pulse.recorded().right(4410 * 4), 440), describeSound(heard).constData(), TestWaits::reply);

    // Muted, nothing of a whole second of tone reaches the speaker.
    m_library->mute(true);
    // The output closes at the player's next feed: the speaker falling silent
    // shows it, however late that feed comes.
    QVERIFY(m_pulse.startRecording(QStringLiteral("speaker.monitor")));
    QTRY_VERIFY2_WITH_TIMEOUT(RtcWire::soundLevel(heard = m_pulse.recorded().right(4410 * 4)) < 0.001,
                              describeSound(heard).constData(), TestWaits::reply);
    // Recording starts again once the speaker is silent, so that the tail of the 440 Hz tone does
    // not count as sound played while muted.
    QVERIFY(m_pulse.startRecording(QStringLiteral("speaker.monitor")));
    server.sendSound(toneSecond(660));
    // A second and a half of what the speaker played, counted in samples.
    QTRY_VERIFY_WITH_TIMEOUT(m_pulse.recorded().size() > 44100 * 4 * 3 / 2, TestWaits::reply);
    // More than 264600 bytes, longer than the one-second tone, so the 660 Hz would show up here if
    // it were played.
    const QByteArray whileMuted = m_pulse.recorded();
    QVERIFY2(RtcWire::soundLevel(whileMuted) < 0.001, qPrintable(QString::number(RtcWire::soundLevel(whileMuted))));

    m_library->mute(false);
    QVERIFY(m_pulse.startRecording(QStringLiteral("speaker.monitor")));
    // Each tone has its own pitch. A 660 Hz tone held back while muted and played now would not
    // pass as 880, which allows 26.4 Hz either way.
    server.sendSound(toneSecond(880));
    QTRY_VERIFY2_WITH_TIMEOUT(carriesTone(heard = m_pulse.recorded().right(4410 * 4), 880), describeSound(heard).constData(), TestWaits::reply);
    m_pulse.stopRecording();
}

void TestRtcLibrary::shortTonesArePlayedWhole()
{
    FakeFrameServer server;
    server.answer = "OK 5 a1b2c3d4\n";
    m_library->login(server.url().constData(), 0, kDigest);
    QTRY_COMPARE_WITH_TIMEOUT(reports.peers(), QList<int>{5}, TestWaits::reply);

    // A tap's short tone, the first sound of the stream, then another after a pause.
    const QByteArray tone = toneSecond(440).left(44100 * 4 / 4);
    for (int round = 0; round < 2; ++round) {
        QVERIFY(m_pulse.startRecording(QStringLiteral("speaker.monitor")));
        server.sendSound(tone);
        // Two seconds of what the speaker played, counted in samples.
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.recorded().size() > 44100 * 4 * 2, TestWaits::reply);
        const int heard = loudMs(m_pulse.recorded());
        qInfo() << "round" << round << "heard" << heard << "ms of a 250-ms tone";
        // The tone need not start on a 10-ms boundary: 250 ms can touch 26 stretches and count as
        // 260. The range leaves about 20 ms either way, so a clipped start or end still fails.
        QVERIFY2(heard >= 230 && heard <= 270, qPrintable(QString::number(heard)));
    }
    m_pulse.stopRecording();
}

// The tests use a QWidget, so a full QApplication is needed and not just the core one.
QTEST_MAIN(TestRtcLibrary)
#include "tst_rtclibrary.moc"
