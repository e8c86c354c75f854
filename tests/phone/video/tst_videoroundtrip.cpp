#include "FakeInputMethodContexts.h"
#include "FakeKeyboardState.h"
#include "FakeSystemPlatform.h"
#include "SimulatedDemoPhones.h"
#include "SimulatedPhoneWindow.h"
#include "TempAppFolder.h"

#include "channels/AbstractSocketItemManager.h"
#include "channels/ChannelTimings.h"
#include "channels/VInputService.h"
#include "channels/WebRtcService.h"
#include "config/VMInfo.h"
#include "input/DIJoystickThread.h"
#include "mainwindow/MainWindow.h"
#include "platform/LinuxRtcLibrary.h"
#include "startup/PhoneGlobals.h"
#include "video/RenderWidget.h"
#include "video/RtcSession.h"
#include "TestWaits.h"

#include <QJsonObject>
#include <QKeyEvent>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace {

// Bright pixels (text) in a horizontal band of the picture, given as
// fractions of its height.
int brightPixels(const QImage &image, double from, double to)
{
    int count = 0;
    for (int y = int(from * image.height()); y < int(to * image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) > 180)
                ++count;
        }
    }
    return count;
}

// Where the simulated screen draws its name and its newest input line.
constexpr double kNameTop = 16.0 / 640, kNameBottom = 52.0 / 640;
constexpr double kNewestLineTop = 608.0 / 640, kNewestLineBottom = 632.0 / 640;

} // namespace

// The whole road of one key: the window on the simulated phone's channels and
// video, the key press as an input line on the phone, and the phone's next
// frame showing that line in the window.
class TestVideoRoundTrip : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void keyPressReachesThePhoneAndComesBackInItsPicture();

private:
    QImage picture() const { return m_window->renderWidget()->grab().toImage(); }

    TempAppFolder m_folder;
    FakeSystemPlatform m_platform;
    FakeKeyboardState m_keyboard;
    FakeInputMethodContexts m_imeContexts;
    std::unique_ptr<LinuxRtcLibrary> m_library;
    SimulatedDemoPhones m_phones;
    std::unique_ptr<VMInfo> m_info;
    std::unique_ptr<MainWindow> m_window;
    QString m_uuid;
};

void TestVideoRoundTrip::initTestCase()
{
    m_library = std::make_unique<LinuxRtcLibrary>(QStringLiteral(TEST_PROGRAMS_DIR "/librtc.so"));
    QVERIFY2(m_library->isLoaded(), "librtc.so is not built");
    RtcLibrary::setInstance(m_library.get());

    QVERIFY(m_phones.start(50));
    const QJsonObject phone = m_phones.data.groups().first().phones.first();
    m_uuid = phone.value(QStringLiteral("guestuuid")).toString();

    m_info = simulatedPhoneInfo(m_phones, m_uuid);
    // The account's address, as the console hands it on; the window names the phone.
    m_info->rtcurl = m_phones.data.account().info.value(QStringLiteral("signalUrl")).toString().toLatin1();
    setRtcNoPeerInterval(300000);

    gVInputService = new VInputService;
    gVInputService->startService();
    // As the program does: the video starts before the window exists.
    startRtcSession();
    m_window = std::make_unique<MainWindow>(nullptr);
    gMainWindow = m_window.get();
    m_window->show();
    m_window->initialize();
    QTest::qWait(40);
    // Stands in for the window geometry code: the picture fills its container.
    RenderWidget *render = m_window->renderWidget();
    render->setGeometry(render->parentWidget()->rect());
    render->show();
}

void TestVideoRoundTrip::cleanupTestCase()
{
    if (m_library)
        m_library->uninit();
    gMainWindow = nullptr;
    m_window.reset();
    DIJoystickThread::getInstance()->stop();
    DIJoystickThread::getInstance()->wait(TestWaits::reply);
    stopInputService();
    if (QPointer<WebRtcService> signalling = gWebRtcService) {
        gWebRtcService = nullptr;
        signalling->stopService();
        QTRY_VERIFY_WITH_TIMEOUT(signalling.isNull(), TestWaits::reply);
    }
    RtcLibrary::setInstance(nullptr);
    ChannelTimings::reset();
    setRtcNoPeerInterval(kDefaultRtcNoPeerMs);
    m_phones.video.reset();
    m_phones.agent.reset();
}

void TestVideoRoundTrip::keyPressReachesThePhoneAndComesBackInItsPicture()
{
    // The phone's screen is up: its name at the top, the waiting panel gone.
    QTRY_VERIFY_WITH_TIMEOUT(brightPixels(picture(), kNameTop, kNameBottom) > 20, TestWaits::reply);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->firstFrameShown(), TestWaits::reply);
    QVERIFY(m_info->peerId != 0);
    QVERIFY(m_phones.channels.inputLines(m_uuid).isEmpty());
    QCOMPARE(brightPixels(picture(), kNewestLineTop, kNewestLineBottom), 0);

    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 30, 0, 0, QStringLiteral("a"));
    QApplication::sendEvent(m_window.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 30, 0, 0, QStringLiteral("a"));
    QApplication::sendEvent(m_window.get(), &release);

    const QList<QByteArray> expected{"KBDPR:30:1", "KBDRL:30:0"};
    QTRY_COMPARE_WITH_TIMEOUT(m_phones.channels.inputLines(m_uuid), expected, TestWaits::reply);
    QTRY_VERIFY_WITH_TIMEOUT(m_phones.video->lastFrame(m_uuid).state.recentLines == expected, TestWaits::reply);
    QTRY_VERIFY_WITH_TIMEOUT(brightPixels(picture(), kNewestLineTop, kNewestLineBottom) > 20, TestWaits::reply);
}

QTEST_MAIN(TestVideoRoundTrip)
#include "tst_videoroundtrip.moc"
