/*
 * Drives the camera controller through its public calls and checks what comes out at each end:
 * command lines logged by a substitute monitor program, signals to the window, and the bytes a
 * fake agent receives. A test queues its answer to the camera question, sets the monitor's reply
 * through the environment, publishes a small shared segment if a picture is wanted, and then calls
 * the controller. The log and the reply are reset before each test or row, but the mapped segment,
 * the capture service and the count of agent sessions carry over, so the order of tests and rows
 * matters.
 */
#include "platform/SharedMemoryKeys.h"
#include "ScopedEnvironment.h"
#include "TempAppFolder.h"
#include "TestPrograms.h"
#include "TestWaits.h"
#include "phone/channels/PhoneChannelFixture.h"

#include "Brennal.h"
#include "channels/CameraCaptureService.h"
#include "media/CameraFrame.h"
#include "media/CameraNotify.h"
#include "startup/PhoneGlobals.h"
#include "platform/PrivateSharedMemory.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {
// The expected command lines are built with this name, so it has to equal the one the controller
// puts into its own commands.
const QString kNotifyPhone = QStringLiteral("abcdefgh");
} // namespace

// The camera forwarding controller against a stand-in camera monitor that
// records its commands, a frame segment the test publishes, and the camera
// channel to a fake phone agent that records what each picture carried.
class TestCameraNotify : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void cameraUse_data();
    void cameraUse();
    void closingStopsTheMonitorAfterTheViewfinderCloses();
    void stopNeverOvertakesTheNextStart();
    void monitorThatCannotRun();
    void picturesReachThePhone_data();
    void picturesReachThePhone();

private:
    // The command lines logged since the log was last removed, oldest first; a log that does not
    // exist yet reads as an empty list.
    QStringList commands() const;
    void answerChoice(int choice);

    std::unique_ptr<PhoneChannelFixture> m_env;
    std::unique_ptr<TempAppFolder> m_folder;
    QTemporaryDir m_tmp;
    ScopedEnvironment m_environment;
    QString m_log;
    // How many agent sessions earlier rows have used up, and so also the index of the next one to
    // arrive.
    int m_sessions = 0;
};

// The environment is set before the fixture is built and before the first monitor is started, as a
// child process sees only what is set when it starts. The substitute program is linked under the
// name "Sorvick" in the temporary application folder.
void TestCameraNotify::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    m_environment.set("XDG_CACHE_HOME", QFile::encodeName(m_tmp.path()));
    // The key files go to the stand-in runtime folder in it.
    m_environment.unset("XDG_RUNTIME_DIR");
    m_env = std::make_unique<PhoneChannelFixture>();
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(QFile::link(TestPrograms::path(QStringLiteral("fake_sorvick")), m_folder->filePath("Sorvick")));
    m_log = m_folder->filePath(QStringLiteral("commands.log"));
    m_environment.set("FAKE_SORVICK_LOG", QFile::encodeName(m_log));
    // Bounds the row in which no picture ever comes: it fails over after 300 ms instead of the
    // 10000 put back at the end.
    CameraNotify::firstFrameWaitMs = 300;
    ChannelTimings::cameraPauseMs = 10;
    CameraCaptureService::getInstance()->startService();
}

void TestCameraNotify::cleanupTestCase()
{
    // The service thread is stopped and waited for before the fixture with its agent is destroyed
    // below, so that it cannot run on without them.
    CameraCaptureService::getInstance()->stopService();
    QVERIFY(CameraCaptureService::getInstance()->wait(TestWaits::reply));
    CameraNotify::firstFrameWaitMs = 10000;
    RodeRecordReleaseCamera();
    m_folder.reset();
    m_env.reset();
}

void TestCameraNotify::init()
{
    QFile::remove(m_log);
    m_environment.unset("FAKE_SORVICK_REPLY");
    // A landscape answer of true is why the expected start commands are built with true.
    CameraNotify::instance()->setLandscapeQuery(this, [] { return true; });
}

void TestCameraNotify::cleanup()
{
    // Drops the connection made by answerChoice(). Left in place, the answers of earlier rows
    // would pile up on the same signal.
    CameraNotify::instance()->disconnect(this);
    CameraNotify::instance()->setLandscapeQuery(nullptr, {});
}

QStringList TestCameraNotify::commands() const
{
    QFile file(m_log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Connects a slot whose return value becomes the result of the signal: 1 leads to the PC's camera,
// 0 to the virtual one and -1 to no viewfinder at all. It has to be called before
// showCameraCapture(), which asks the question.
void TestCameraNotify::answerChoice(int choice)
{
    // Asked on the caller's thread here; the window answers through a blocking connection.
    connect(CameraNotify::instance(), &CameraNotify::sig_selectCameraType, this, [choice] { return choice; },
            Qt::DirectConnection);
}

void TestCameraNotify::cameraUse_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("viewfinders");
    QTest::addColumn<bool>("fake");
    QTest::addColumn<bool>("running");
    // What the window is told when the PC's camera cannot be had.
    QTest::addColumn<QString>("problem");
    const QString start = CameraFrame::startCommand(kNotifyPhone, true);
    const QString stop = CameraFrame::stopCommand(kNotifyPhone);
    // First: the frame library maps the segment once and keeps it.
    QTest::newRow("PC camera, its picture comes") << 1 << QByteArray("SUCCESS") << true << QStringList{start} << 1
                                                 << false << true << QString();
    QTest::newRow("PC camera again: the mapping is kept")
        << 1 << QByteArray("SUCCESS") << true << QStringList{start} << 1 << false << true << QString();
    QTest::newRow("PC camera refused: the desktop instead")
        << 1 << QByteArray("ERROR") << true << QStringList{start} << 1 << true << false
        << QStringLiteral("the camera could not be started");
    QTest::newRow("PC camera refused with its reason")
        << 1 << QByteArray("ERROR: its pictures cannot be shared: no room") << true << QStringList{start} << 1 << true
        << false << QStringLiteral("its pictures cannot be shared: no room");
    QTest::newRow("monitor says nothing") << 1 << QByteArray("") << true << QStringList{start} << 1 << true << false
                                          << QStringLiteral("the camera monitor did not answer");
    // The monitor accepted the camera, so falling back also has to send a stop; the refused rows
    // above send only the start.
    QTest::newRow("taken, but no picture in time: let go")
        << 1 << QByteArray("SUCCESS") << false << QStringList{start, stop} << 1 << true << false
        << QStringLiteral("no picture came from the camera in time");
    QTest::newRow("virtual camera") << 0 << QByteArray("SUCCESS") << true << QStringList() << 1 << true << false
                                    << QString();
    QTest::newRow("no camera") << -1 << QByteArray("SUCCESS") << true << QStringList() << 0 << true << false
                               << QString();
}

void TestCameraNotify::cameraUse()
{
    QFETCH(int, choice);
    QFETCH(QByteArray, reply);
    QFETCH(bool, picture);
    QFETCH(QStringList, sent);
    QFETCH(int, viewfinders);
    QFETCH(bool, fake);
    QFETCH(bool, running);
    QFETCH(QString, problem);
    m_environment.set("FAKE_SORVICK_REPLY", reply);
    // The monitor's segment: a 4 x 4 picture.
    PrivateSharedMemory segment(SharedMemoryKeys::cameraFrames("RaVadur"));
    if (picture) {
        // An earlier row's segment lives on while the frame library holds it.
        QVERIFY(segment.create(12 + 4 * 4 * 4) || segment.attach());
        auto *base = static_cast<uchar *>(segment.data());
        qToLittleEndian<qint32>(4, base);
        qToLittleEndian<qint32>(4, base + 4);
    } else {
        // What the earlier rows mapped is gone with their monitor.
        RodeRecordReleaseCamera();
    }
    answerChoice(choice);
    CameraNotify *notify = CameraNotify::instance();
    QSignalSpy opened(notify, &CameraNotify::sig_openViewfinder);
    QSignalSpy unavailable(notify, &CameraNotify::sig_cameraUnavailable);
    notify->showCameraCapture();
    // Compared without waiting: the start, and the stop where there is one, must have been logged
    // by the time showCameraCapture() returns.
    QCOMPARE(commands(), sent);
    QCOMPARE(opened.count(), viewfinders);
    if (viewfinders)
        QCOMPARE(opened.first().first().toBool(), fake);
    QCOMPARE(notify->isRunning(), running);
    QCOMPARE(unavailable.count(), problem.isEmpty() ? 0 : 1);
    if (!problem.isEmpty())
        QCOMPARE(unavailable.first().first().toString(), problem);
}

void TestCameraNotify::closingStopsTheMonitorAfterTheViewfinderCloses()
{
    PrivateSharedMemory segment(SharedMemoryKeys::cameraFrames("RaVadur"));
    QVERIFY(segment.create(12 + 4) || segment.attach());
    qToLittleEndian<qint32>(1, static_cast<uchar *>(segment.data()));
    qToLittleEndian<qint32>(1, static_cast<uchar *>(segment.data()) + 4);
    answerChoice(1);
    CameraNotify *notify = CameraNotify::instance();
    notify->showCameraCapture();
    QVERIFY(notify->isRunning());
    // Forgets the start command, so that the log compared below can hold nothing but the stop.
    QFile::remove(m_log);
    QSignalSpy closed(notify, &CameraNotify::sig_closeViewfinder);
    notify->closeCamera();
    // At once, while the stop runs elsewhere.
    QCOMPARE(closed.count(), 1);
    QVERIFY(!notify->isRunning());
    QTRY_COMPARE(commands(), QStringList{CameraFrame::stopCommand(kNotifyPhone)});

    // Leaving the window: the stop is handed to a monitor that runs on its own.
    QFile::remove(m_log);
    QVERIFY(notify->stopCameraMonitor(CameraFrame::stopCommand(kNotifyPhone)));
    QTRY_COMPARE(commands(), QStringList{CameraFrame::stopCommand(kNotifyPhone)});
}

// Each round closes and at once shows again. The refusal keeps a camera from staying in use and
// adds no stop of its own, so three rounds must log exactly six commands, stop and start in turn.
// The log is read without a wait, so each start has to hold back until the stop before it has
// finished.
void TestCameraNotify::stopNeverOvertakesTheNextStart()
{
    m_environment.set("FAKE_SORVICK_REPLY", "ERROR");
    answerChoice(1);
    CameraNotify *notify = CameraNotify::instance();
    for (int i = 0; i < 3; ++i) {
        notify->closeCamera();
        notify->showCameraCapture();
    }
    QStringList expected;
    for (int i = 0; i < 3; ++i)
        expected << CameraFrame::stopCommand(kNotifyPhone) << CameraFrame::startCommand(kNotifyPhone, true);
    QCOMPARE(commands(), expected);
}

void TestCameraNotify::monitorThatCannotRun()
{
    const QString program = m_folder->filePath("Sorvick");
    QVERIFY(QFile::rename(program, program + ".away"));
    QString output = QStringLiteral("untouched");
    const bool ran = CameraNotify::instance()->runCameraMonitor(CameraFrame::stopCommand(kNotifyPhone), &output);
    // The program is put back before anything is checked, because a failing QVERIFY returns at
    // once and would leave the later tests without a monitor.
    QVERIFY(QFile::rename(program + ".away", program));
    QVERIFY(!ran);
    QCOMPARE(output, QStringLiteral("untouched"));

    // No monitor to start: the viewfinder offers the desktop.
    answerChoice(1);
    QVERIFY(QFile::rename(program, program + ".away"));
    QSignalSpy opened(CameraNotify::instance(), &CameraNotify::sig_openViewfinder);
    CameraNotify::instance()->showCameraCapture();
    QVERIFY(QFile::rename(program + ".away", program));
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.first().first().toBool(), true);
    QVERIFY(!CameraNotify::instance()->isRunning());
}

// The placed rectangle is the turned picture scaled to fit 720 x 720 and centred. 640 x 480 turned
// by 90 is 480 x 640; scaled by 1.125 it becomes 540 x 720, which leaves bars of 90 columns left
// and right.
void TestCameraNotify::picturesReachThePhone_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<float>("rotation");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("I420, upright") << 1 << 0.0f << QSize(1000, 500) << QRect(0, 180, 720, 360);
    QTest::newRow("NV21, phone turned 90") << 0 << 90.0f << QSize(640, 480) << QRect(90, 0, 540, 720);
    QTest::newRow("unknown type: NV21") << -1 << 0.0f << QSize(720, 720) << QRect(0, 0, 720, 720);
    // The null rectangle marks the row in which no session may be opened.
    QTest::newRow("nothing captured: nothing sent") << 1 << 0.0f << QSize() << QRect();
}

void TestCameraNotify::picturesReachThePhone()
{
    QFETCH(int, deviceType);
    QFETCH(float, rotation);
    QFETCH(QSize, picture);
    QFETCH(QRect, placed);
    // Device type and rotation are set before the picture is handed over, since they decide the
    // layout and the turn of the frame that is sent.
    g_deviceType = deviceType;
    m_env->info->orientation = rotation;
    QPixmap pixmap;
    if (!picture.isEmpty()) {
        pixmap = QPixmap(picture);
        pixmap.fill(Qt::red);
    }
    CameraNotify::instance()->onCapturePic(pixmap);
    if (placed.isNull()) {
        // Nothing signals that a picture was not sent, so the row allows 100 ms for a session to
        // appear and then checks that the count is unchanged.
        QTest::qWait(100);
        QCOMPARE(m_env->agent->sessionCount(), m_sessions);
        return;
    }
    const int luma = 720 * 720;
    QVERIFY(m_env->agent->waitForSessions(m_sessions + 1));
    QVERIFY(m_env->agent->waitForReceived(m_sessions, luma * 3, TestWaits::reply));
    // The index moves on only after the whole frame has arrived, leaving it ready for the next
    // row.
    const FakePhoneAgent::Session session = m_env->agent->session(m_sessions++);
    QCOMPARE(session.kind, quint32(CameraCaptureSocket));
    const QByteArray frame = session.received;
    QCOMPARE(frame.size(), luma * 3);
    // Red where the picture lies, black around it.
    QCOMPARE(uchar(frame.at(placed.top() * 720 + placed.left())), uchar(82));
    // QRect's bottom() and right() are inclusive: for a top of 180 and a height of 360 this reads
    // row 539, the last one of the picture.
    QCOMPARE(uchar(frame.at(placed.bottom() * 720 + placed.right())), uchar(82));
    if (placed.left() > 0)
        QCOMPARE(uchar(frame.at(placed.top() * 720 + placed.left() - 1)), uchar(16));
    if (placed.top() > 0)
        QCOMPARE(uchar(frame.at((placed.top() - 1) * 720 + placed.left())), uchar(16));
    // Chroma has half the resolution each way, so the frame's centre is row 180, column 180. In
    // I420 the V plane follows the luma and the U plane: 518400 + 129600 + 180 * 360 + 180 =
    // 712980. In NV21 V comes first in each V/U pair, with 720 bytes to a row: 518400 + 180 * 720
    // + 360 = 648360.
    const int row = 360 / 2, column = 360 / 2;
    const bool i420 = deviceType == 1;
    const uchar v = uchar(frame.at(i420 ? luma + luma / 4 + row * 360 + column : luma + row * 720 + column * 2));
    QVERIFY2(qAbs(v - 240) <= 1, qPrintable(QString::number(v)));
    // Luma and chroma together take one and a half times 518400 bytes, 777600, which is half of
    // what is sent; the other half must be zero.
    QCOMPARE(frame.mid(luma * 3 / 2), QByteArray(luma * 3 / 2, '\0'));
}

// The tests use QPixmap, which needs a GUI application object, so the guiless main would not do
// here.
QTEST_MAIN(TestCameraNotify)
#include "tst_cameranotify.moc"
