/*
 * Puts a fake in place of the video library and checks the calls a session makes on it, as well as
 * what the library's callbacks do to the phone record, the window and the signalling service. Most
 * cases begin with startRtcSession(), which logs in for the phone in the shared record, and then
 * report a peer or a first frame through the fake. Much of the state is global: the window and
 * service pointers, the first-frame flag, the no-peer interval and the console sender. init and
 * cleanup therefore set and undo it around every case. Some effects arrive through the event loop
 * or the thread pool, which is why the cases wait or process events before they compare.
 */
#include "FakeRtcLibrary.h"
#include "FakeSystemPlatform.h"
#include "TempAppFolder.h"
#include "phone/channels/PhoneChannelFixture.h"

#include "channels/PhoneEventSink.h"
#include "channels/WebRtcService.h"
#include "config/DevodGlobals.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowSwitch.h"
#include "startup/PhoneGlobals.h"
#include "util/Md5.h"
#include "video/RenderWidget.h"
#include "video/RtcSession.h"
#include "TestWaits.h"

#include <QFile>
#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstring>
#include <memory>

namespace {
// No-peer checks that must not fire while a test looks at something else.
constexpr int kNeverMs = 300000;

// The calls of one plain session start, in order. The login entry joins the address set in init,
// the phone id, port 0 and the digest of the token, so a change to those values in init has to be
// repeated here.
const QStringList kSessionCalls(const QString &digest)
{
    return {QStringLiteral("init"), QStringLiteral("callbacks"),
            QStringLiteral("login:tcp://127.0.0.1:9/abcdefgh:0:") + digest};
}
} // namespace

// The window's side of the video connection against a fake library: what it
// calls in which order, the callbacks, the restart cap and the no-peer rule.
class TestRtcSession : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sessionCallsTheLibraryInOrder_data();
    void sessionCallsTheLibraryInOrder();
    void loginUrlNamesThePhone_data();
    void loginUrlNamesThePhone();
    void everyLoginNamesThePhoneShownNow();
    void rotationCorrectsTheOrientation_data();
    void rotationCorrectsTheOrientation();
    void newPeerIdStartsOneSignallingService();
    void firstFrameHidesTheWaitingPanelOnce();
    void missingPictureIsSaidWithinTheWait_data();
    void missingPictureIsSaidWithinTheWait();
    void noPeerAsksTheConsoleForAnotherHost();
    void knownPeerAsksNothing();
    void restartsStopAtTheCap();
    void renderWidgetHandsItsWindowAndRepaintsOnExpose();

private:
    void makeWindow();
    QStringList requests() const;

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeSystemPlatform> m_platform;
    std::unique_ptr<PhoneChannelFixture> m_env;
    std::unique_ptr<FakeRtcLibrary> m_library;
    std::unique_ptr<MainWindow> m_window;
    // Guards m_requests, so the console sender may run on another thread than the test. It is
    // mutable because requests() is const and still has to lock.
    mutable QMutex m_mutex;
    QStringList m_requests;
    QString m_digest;
};

void TestRtcSession::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_platform = std::make_unique<FakeSystemPlatform>();
    m_env = std::make_unique<PhoneChannelFixture>();
    m_library = std::make_unique<FakeRtcLibrary>();
    VMInfo *info = m_env->info.get();
    info->rtcurl = "tcp://127.0.0.1:9";
    info->rtcport = 0;
    info->stun = "10.0.0.1:3478";
    info->orientation = 0;
    // Taken from the fixture's token, so the expected login follows whatever token the fixture
    // supplies.
    m_digest = getMd5(info->token);
    // A global that an earlier case may have left true, in which event the next first frame would
    // be ignored.
    firstFrameShown = false;
    // Five minutes, far longer than a case runs. The cases about the no-peer check shorten it
    // themselves before they start a session.
    setRtcNoPeerInterval(kNeverMs);
    // The lambda captures this, so cleanup has to take it out again before the next case.
    setRtcConsoleSender([this](const QString &command) {
        QMutexLocker lock(&m_mutex);
        m_requests << command;
    });
}

// Takes things down roughly in the reverse order of init: first whatever may still be running,
// then the window, then the global hooks, and the fakes last.
void TestRtcSession::cleanup()
{
    // Pool tasks may still call the console sender, which writes to m_requests, so they have to
    // finish before anything is released.
    QThreadPool::globalInstance()->waitForDone(TestWaits::reply);
    if (gWebRtcService) {
        QVERIFY(PhoneChannelFixture::stopAndWait(gWebRtcService));
        gWebRtcService = nullptr;
    }
    // Cleared before the window is destroyed, so the global never points at a deleted window.
    gMainWindow = nullptr;
    m_window.reset();
    setRtcConsoleSender(nullptr);
    setRtcNoPeerInterval(kDefaultRtcNoPeerMs);
    // The event sink is a single instance for the whole process, so a handler left in it would be
    // carried into the next case.
    PhoneEventSink::instance()->setRotationHandler(nullptr);
    m_library.reset();
    m_env.reset();
    m_platform.reset();
    m_folder.reset();
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

// Kept apart from init because some cases need a session that runs while gMainWindow is still
// null.
void TestRtcSession::makeWindow()
{
    m_window = std::make_unique<MainWindow>(nullptr);
    gMainWindow = m_window.get();
}

QStringList TestRtcSession::requests() const
{
    // Returns a copy made under the lock, so the caller can compare it while further requests
    // arrive.
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

void TestRtcSession::sessionCallsTheLibraryInOrder_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("filterOff");

    // Only an explicit true switches the filter off; a missing setting and false give the same
    // calls.
    QTest::newRow("no setting") << QByteArray() << false;
    QTest::newRow("filter kept") << QByteArray("[debug]\ndisablepeerfilter=false\n") << false;
    QTest::newRow("filter off") << QByteArray("[debug]\ndisablepeerfilter=true\n") << true;
}

void TestRtcSession::sessionCallsTheLibraryInOrder()
{
    QFETCH(QByteArray, config);
    QFETCH(bool, filterOff);

    if (!config.isEmpty()) {
        // Written before the session starts, since the setting has to be in place when the start
        // looks for it.
        QFile file(m_folder->filePath(QStringLiteral("config.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(config);
    }
    // Stands for the peer of an earlier connection. The start must set it back to 0, or the
    // no-peer check would take the old id for a live peer.
    m_env->info->peerId = 77;
    startRtcSession();

    // With the filter off, the extra call goes to index 1, after init and before the callbacks and
    // the login.
    QStringList expected = kSessionCalls(m_digest);
    if (filterOff)
        expected.insert(1, QStringLiteral("disable_filter"));
    QCOMPARE(m_library->calls(), expected);
    QCOMPARE(m_env->info->peerId.load(), 0);
    QCOMPARE(qgetenv("WEBRTC_CONNECT"), QByteArray("stun:10.0.0.1:3478"));

    // An empty STUN address still names the scheme.
    m_env->info->stun.clear();
    // A second start in the same process must overwrite the variable and not keep the earlier
    // address.
    startRtcSession();
    QCOMPARE(qgetenv("WEBRTC_CONNECT"), QByteArray("stun:"));
}

void TestRtcSession::loginUrlNamesThePhone_data()
{
    QTest::addColumn<QByteArray>("signalUrl");
    QTest::addColumn<QString>("phoneId");
    QTest::addColumn<QByteArray>("login");

    // The phone id is added after exactly one slash, whether or not the address already ends in
    // one. The words pattern and nopeer come back unchanged, no slash is added when there is no
    // phone id, and an empty address stays empty.
    QTest::newRow("account address") << QByteArray("tcp://127.0.0.1:4000") << "demo0001"
                                     << QByteArray("tcp://127.0.0.1:4000/demo0001");
    QTest::newRow("trailing slash") << QByteArray("tcp://127.0.0.1:4000/") << "demo0001"
                                    << QByteArray("tcp://127.0.0.1:4000/demo0001");
    QTest::newRow("other scheme") << QByteArray("ws://127.0.0.1:19000") << "abcdefgh"
                                  << QByteArray("ws://127.0.0.1:19000/abcdefgh");
    QTest::newRow("pattern") << QByteArray("pattern") << "abcdefgh" << QByteArray("pattern");
    QTest::newRow("nopeer") << QByteArray("nopeer") << "abcdefgh" << QByteArray("nopeer");
    QTest::newRow("no phone") << QByteArray("tcp://127.0.0.1:4000") << "" << QByteArray("tcp://127.0.0.1:4000");
    QTest::newRow("no address") << QByteArray() << "abcdefgh" << QByteArray();
}

void TestRtcSession::loginUrlNamesThePhone()
{
    QFETCH(QByteArray, signalUrl);
    QFETCH(QString, phoneId);
    QFETCH(QByteArray, login);
    QCOMPARE(rtcLoginUrl(signalUrl, phoneId), login);
}

// The id is copied with the size of the uuid array from a literal of nine bytes, eight letters and
// the terminator. The array must not grow beyond that, or the copy would read past the literal.
void TestRtcSession::everyLoginNamesThePhoneShownNow()
{
    startRtcSession();
    QVERIFY(m_library->calls().contains(QStringLiteral("login:tcp://127.0.0.1:9/abcdefgh:0:") + m_digest));

    // A phone switch refills the record and keeps the account's address; the
    // restart that follows logs in for the new phone.
    std::memcpy(m_env->info->uuid, "ijklmnop", sizeof m_env->info->uuid);
    m_library->clearCalls();
    startRtcSession();
    QVERIFY(m_library->calls().contains(QStringLiteral("login:tcp://127.0.0.1:9/ijklmnop:0:") + m_digest));
    // The record must keep the bare address. If the login URL were written back, the next login
    // would carry two phone ids, as in /abcdefgh/ijklmnop.
    QCOMPARE(m_env->info->rtcurl, QByteArray("tcp://127.0.0.1:9"));
}

void TestRtcSession::rotationCorrectsTheOrientation_data()
{
    QTest::addColumn<float>("orientation");
    QTest::addColumn<QString>("call");

    // The library gets the turn that undoes the phone's: 360 minus the orientation, with 360
    // itself taken as 0. The fraction is dropped first, so 90.7 becomes 90 and gives 270;
    // subtracting first would give 269.
    QTest::newRow("0") << 0.0f << "rotation:0";
    QTest::newRow("90") << 90.0f << "rotation:270";
    QTest::newRow("180") << 180.0f << "rotation:180";
    QTest::newRow("270") << 270.0f << "rotation:90";
    QTest::newRow("90.7 truncates") << 90.7f << "rotation:270";
}

void TestRtcSession::rotationCorrectsTheOrientation()
{
    QFETCH(float, orientation);
    QFETCH(QString, call);

    m_env->info->orientation = orientation;
    // Works without a session, and the rotation is then the one call the library sees.
    applyRtcRotation();
    QCOMPARE(m_library->calls(), QStringList{call});

    // The signalling service turns the picture through the event sink.
    startRtcSession();
    m_library->clearCalls();
    PhoneEventSink::instance()->applyRtcRotation();
    QCOMPARE(m_library->calls(), QStringList{call});
}

void TestRtcSession::newPeerIdStartsOneSignallingService()
{
    startRtcSession();
    // The start's own zero is no news.
    QVERIFY(m_library->reportPeer(0));
    QCoreApplication::processEvents();
    QVERIFY(!gWebRtcService);

    // The id is stored during the callback, so it can be compared at once. The service appears
    // later, hence the wait.
    QVERIFY(m_library->reportPeer(12));
    QCOMPARE(m_env->info->peerId.load(), 12);
    QTRY_VERIFY(gWebRtcService);
    // A QPointer turns null if the service is deleted, so the comparison below would also notice a
    // service that was replaced.
    QPointer<WebRtcService> first = gWebRtcService;
    QTRY_VERIFY(first->isRunningService());

    // The first report repeats the known id and the second brings a new one. The record moves on
    // to 13, but neither may start a second service while one is running.
    QVERIFY(m_library->reportPeer(12));
    QVERIFY(m_library->reportPeer(13));
    QCOMPARE(m_env->info->peerId.load(), 13);
    // Lets a queued start run, if there were one, before the pointer is compared.
    QCoreApplication::processEvents();
    QCOMPARE(gWebRtcService, first.data());
    // Once connected, the service turns the picture to the phone's orientation.
    QTRY_VERIFY_WITH_TIMEOUT(m_library->calls().contains(QStringLiteral("rotation:0")), TestWaits::reply);
}

void TestRtcSession::firstFrameHidesTheWaitingPanelOnce()
{
    startRtcSession();
    // Before the window exists the frame is only noted.
    QVERIFY(m_library->reportFirstFrame());
    // The flag is set even though there is no window to tell, so it is already true when the
    // window is built below.
    QVERIFY(firstFrameShown);
    QCoreApplication::processEvents();

    makeWindow();
    QLabel *tip = nullptr;
    // Several labels may share this object name, so the text decides which one is the waiting tip.
    // Its parent is the panel to watch.
    for (QLabel *label : m_window->findChildren<QLabel *>(QStringLiteral("ReconnectLabel"))) {
        if (label->text() == QLatin1String("Lb_WaitingTip"))
            tip = label;
    }
    QVERIFY(tip);
    QWidget *waiting = tip->parentWidget();
    // Disabled by hand so that the check at the end can show that the frame enabled it again.
    m_window->windowSwitch()->setSwitchEnabled(false);
    QVERIFY(m_library->reportFirstFrame());
    QCoreApplication::processEvents();
    // The flag was still true, so this frame counted as a repeat and left the panel alone.
    // isHidden() is used because the window itself is never shown, which would make isVisible()
    // false in any event.
    QVERIFY(!waiting->isHidden());

    // Shown again before a restart: the next first frame hides it.
    firstFrameShown = false;
    QVERIFY(m_library->reportFirstFrame());
    QTRY_VERIFY(waiting->isHidden());
    QVERIFY(m_window->windowSwitch()->switchEnabled());
    QVERIFY(m_window->firstFrameShown());
}

void TestRtcSession::missingPictureIsSaidWithinTheWait_data()
{
    QTest::addColumn<int>("peerId");
    QTest::addColumn<QString>("said");
    QTest::newRow("no peer") << 0 << "Lb_PictureMissingNoPeer";
    QTest::newRow("a peer, no frame") << 7 << "Lb_PictureMissingNoFrame";
}

// A picture that never comes is said where the user looks once the first
// frame's wait has run out, and the title shows no quality or delay for it
// meanwhile; a late frame still takes the word away.
void TestRtcSession::missingPictureIsSaidWithinTheWait()
{
    QFETCH(int, peerId);
    QFETCH(QString, said);
    startRtcSession();
    // Set after the start, which puts the id back to 0. The id alone decides which of the two
    // texts appears.
    m_env->info->peerId = peerId;
    makeWindow();
    QTimer *wait = m_window->windowSwitch()->firstFrameTimer();
    QCOMPARE(wait->interval(), 10000);
    // The real wait of ten seconds is checked first and then cut to 50 ms, before initialize(), so
    // that it runs out within the test.
    wait->setInterval(50);
    m_window->initialize();
    QLabel *tip = nullptr;
    for (QLabel *label : m_window->findChildren<QLabel *>(QStringLiteral("ReconnectLabel"))) {
        if (label->text() == QLatin1String("Lb_WaitingTip"))
            tip = label;
    }
    QVERIFY(tip);
    auto *delay = m_window->findChild<QLabel *>(QStringLiteral("delay-label"));
    auto *quality = m_window->findChild<QLabel *>(QStringLiteral("res-label"));
    QVERIFY(delay && quality);
    // The ping channel answers at once; the picture has not come.
    m_window->updateConnectSpeed(1);
    // A delay of 1 ms has been reported, but without a picture both labels stay hidden.
    QVERIFY(delay->isHidden());
    QVERIFY(quality->isHidden());

    // The same label changes its text from waiting to missing, so the panel has to stay visible.
    // The window switch is enabled again although no frame has come.
    QTRY_COMPARE(tip->text(), said);
    QVERIFY(!tip->parentWidget()->isHidden());
    QVERIFY(!m_window->firstFrameShown());
    QVERIFY(m_window->windowSwitch()->switchEnabled());
    m_window->updateConnectSpeed(1);
    QVERIFY(delay->isHidden());

    QVERIFY(m_library->reportFirstFrame());
    QTRY_VERIFY(tip->parentWidget()->isHidden());
    QVERIFY(!delay->isHidden());
    // No new delay is reported after the frame, so the 1ms shown now comes from a value passed in
    // while the label was hidden.
    QCOMPARE(delay->text(), QStringLiteral("1ms"));
    QVERIFY(!quality->isHidden());
}

void TestRtcSession::noPeerAsksTheConsoleForAnotherHost()
{
    makeWindow();
    m_window->initialize();
    // The window's deferred layout hands the picture's turn to the library first.
    QTest::qWait(40);
    // Any count other than 0 would do: it makes the reset to 0 below visible.
    m_window->restartCount() = 3;
    m_library->clearCalls();
    // Has to be shortened before the start, which sets the check going with the interval of that
    // moment.
    setRtcNoPeerInterval(20);
    startRtcSession();
    // The start left the peer id at 0, so the check finds no peer and sends one request made of
    // the command, two hash signs and the phone id.
    QTRY_COMPARE(requests(), QStringList{QStringLiteral("switchhost##abcdefgh")});
    QCOMPARE(m_window->restartCount().load(), 0);
    // The video connection itself is left alone.
    QCOMPARE(m_library->calls(), kSessionCalls(m_digest));
}

void TestRtcSession::knownPeerAsksNothing()
{
    makeWindow();
    m_window->initialize();
    m_window->restartCount() = 3;
    QSignalSpy timeouts(m_window.get(), &MainWindow::sigRtcTimeout);
    setRtcNoPeerInterval(20);
    startRtcSession();
    // The check reaches the window only through its event loop, which has
    // not run since the start.
    m_env->info->peerId = 4;
    // Waits until the check has really reached the window; without that, an empty request list
    // would prove nothing.
    QTRY_COMPARE(timeouts.count(), 1);
    QCoreApplication::processEvents();
    // A request would be sent from the pool, so the pool is emptied before the list is compared.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(TestWaits::reply));
    QVERIFY(requests().isEmpty());
    // The count is cleared only when another host is asked for, so with a known peer the 3 stays.
    QCOMPARE(m_window->restartCount().load(), 3);
}

void TestRtcSession::restartsStopAtTheCap()
{
    makeWindow();
    auto *render = m_window->findChild<RenderWidget *>(QStringLiteral("RenderWindow"));
    QVERIFY(render);
    // Gives the restart a service to let go of. Afterwards the global is null and the object still
    // belongs to the test.
    auto *service = new WebRtcService;
    gWebRtcService = service;
    m_library->clearCalls();

    const QEvent::Type restart = PhoneEventSink::eventType(PhoneEventSink::VideoRestart);
    // Sends one event more than the cap of five. sendEvent() delivers directly, so the event can
    // live on the stack, and the sixth is still accepted but causes no library call.
    for (int i = 0; i < 6; ++i) {
        QEvent event(restart);
        QVERIFY(QCoreApplication::sendEvent(m_window.get(), &event));
    }
    QVERIFY(!gWebRtcService);
    delete service; // never started, so it cannot end and delete itself
    // One restart closes the library, hands over the window again and then runs a full start,
    // which makes five calls. Five restarts give 25, and any call from the sixth event would break
    // the comparison.
    QStringList once{QStringLiteral("uninit"), QStringLiteral("wnd")};
    once += kSessionCalls(m_digest);
    QStringList five;
    for (int i = 0; i < 5; ++i)
        five += once;
    QCOMPARE(m_library->calls(), five);
    QCOMPARE(m_library->lastWindow(), quintptr(render->winId()));
    QCOMPARE(m_window->restartCount().load(), 5);

    // Cleared (by the no-peer check or a service restart), it restarts again.
    m_library->clearCalls();
    m_window->restartCount() = 0;
    QEvent event(restart);
    QCoreApplication::sendEvent(m_window.get(), &event);
    QCOMPARE(m_library->calls(), once);
}

void TestRtcSession::renderWidgetHandsItsWindowAndRepaintsOnExpose()
{
    QWidget container;
    RenderWidget render(&container);
    // Building the widget is enough to hand its native window to the library, with no show()
    // needed.
    QCOMPARE(m_library->calls(), QStringList{QStringLiteral("wnd")});
    QCOMPARE(m_library->lastWindow(), quintptr(render.winId()));
    QVERIFY(render.testAttribute(Qt::WA_TransparentForMouseEvents));
    m_library->clearCalls();

    xcb_generic_event_t expose{};
    expose.response_type = XCB_EXPOSE;
    // X11 sets the top bit of the type on events sent by another client. An expose of 12 then
    // arrives as 140, and the filter has to mask the bit to recognise it.
    xcb_generic_event_t sentExpose{};
    sentExpose.response_type = XCB_EXPOSE | 0x80;
    xcb_generic_event_t key{};
    key.response_type = XCB_KEY_PRESS;
    long result = 0;
    // The filter returns false in all four cases, so Qt goes on to handle the event itself.
    QVERIFY(!render.nativeEventFilter("xcb_generic_event_t", &expose, &result));
    QVERIFY(!render.nativeEventFilter("xcb_generic_event_t", &sentExpose, &result));
    QVERIFY(!render.nativeEventFilter("xcb_generic_event_t", &key, &result));
    // The same expose under another platform's event name must be ignored, because its bytes
    // cannot be read as an xcb event there.
    QVERIFY(!render.nativeEventFilter("windows_generic_MSG", &expose, &result));
    // Four events, two repaints: the plain and the sent expose. The outer parentheses keep the
    // macro from splitting the list at its comma.
    QCOMPARE(m_library->calls(), (QStringList{QStringLiteral("render"), QStringLiteral("render")}));
}

QTEST_MAIN(TestRtcSession)
#include "tst_rtcsession.moc"
