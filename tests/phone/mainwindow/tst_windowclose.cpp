/*
 * Drives a window from the shared fixture through its close and boss-key paths and checks the
 * traces left in settings, input output, library calls and bus messages. init() puts the fakes and
 * a counting watchdog action in place before the fixture is built, so a close raises a counter
 * instead of ending the test process. cleanup() waits for that counter if the test closed its
 * window, then takes the fixture down before the fakes. Tests that expect a close therefore share
 * one counter with cleanup(), while the boss-key test also changes a global flag that cleanup()
 * puts back.
 */
#include "BusSpy.h"
#include "FakeAudioPlatform.h"
#include "FakeChannelServices.h"
#include "FakeRtcLibrary.h"
#include "MessageBoxAnswerer.h"
#include "TestWaits.h"
#include "WindowInputFixture.h"
#include "config/ComputerMute.h"
#include "config/CustomConfig.h"
#include "mainwindow/CloseWatchdog.h"
#include "mainwindow/WindowSwitch.h"
#include "media/CameraFrame.h"
#include "platform/ScanCodes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <atomic>
#include <memory>

// Closing the window: what is kept for the next start, the order of the
// close (held keys released, the video ended, the watchdog started once), the
// loss of the phone and the boss key.
class TestWindowClose : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keptForTheNextStart_data();
    void keptForTheNextStart();
    void closeReleasesKeysAndEndsTheVideo();
    void anotherUserIsToldThenTheWindowCloses();
    void bossKeyKeepsTheUsersMute_data();
    void bossKeyKeepsTheUsersMute();
    void cameraStopCommand();

private:
    // Members are destroyed in reverse order, which would remove the fakes before this fixture;
    // cleanup() resets it first for that reason.
    std::unique_ptr<WindowInputFixture> m_env;
    std::unique_ptr<FakeRtcLibrary> m_rtc;
    std::unique_ptr<FakeAudioPlatform> m_audio;
    std::shared_ptr<std::atomic<int>> m_watchdogRuns;
};

void TestWindowClose::init()
{
    m_rtc = std::make_unique<FakeRtcLibrary>();
    m_audio = std::make_unique<FakeAudioPlatform>();
    ComputerMute::get()->InitDevice();
    m_watchdogRuns = std::make_shared<std::atomic<int>>(0);
    // The action captures this local copy, not the test object, so a run that comes late still
    // counts on its own test's counter even after init() has made a new one.
    std::shared_ptr<std::atomic<int>> runs = m_watchdogRuns;
    setCloseWatchdogAction([runs] { ++*runs; });
    m_env = std::make_unique<WindowInputFixture>();
}

void TestWindowClose::cleanup()
{
    // The watchdog of a close must have run before the next test starts one.
    if (m_env->window->isClosing()) {
        QTRY_VERIFY_WITH_TIMEOUT(m_watchdogRuns->load() >= 1, TestWaits::reply);
        // The close asked the event loop to end: an application loop run once
        // clears that, or every later exec() would return at once.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }
    m_env.reset();
    g_isBackground = false;
    m_audio.reset();
    m_rtc.reset();
}

void TestWindowClose::keptForTheNextStart_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("save");
    QTest::newRow("normal") << "normal" << true;
    QTest::newRow("full screen") << "full screen" << true;
    QTest::newRow("maximized") << "maximized" << true;
    // Uses full screen because that state would otherwise store a true status, so a missing value
    // can only come from the setting being off.
    QTest::newRow("not asked to save") << "full screen" << false;
}

void TestWindowClose::keptForTheNextStart()
{
    QFETCH(QString, state);
    QFETCH(bool, save);
    CustomConfig *settings = CustomConfig::getInstance();
    settings->setValue(QStringLiteral("save_window_size"), save);
    m_env->initialize();
    MainWindow *window = m_env->window.get();
    window->move(40, 50);
    VMInfo *info = VMInfo::get();
    info->orientation = 90;
    const double scaleBefore = info->sizeFactor;
    // Read back rather than assumed to be (40, 50), and taken before the state changes, since the
    // close must store the place from before full screen.
    const QPoint posBefore = window->pos();
    if (state == QLatin1String("full screen"))
        window->clickFullscreen();
    else if (state == QLatin1String("maximized"))
        window->slotShowMaxRestore();
    // Imitates the larger picture of an enlarged window. With a factor of 0.5 before, it is now
    // 1.5, and the close must still store 50, not 150.
    if (state != QLatin1String("normal"))
        info->sizeFactor = scaleBefore * 3;

    window->closeApp();
    if (!save) {
        // The invalid default makes an absent key distinguishable from a stored false or 0.
        QVERIFY(!settings->value(QStringLiteral("save_window_status"), QVariant()).isValid());
        QVERIFY(!settings->value(QStringLiteral("last_window_scale"), QVariant()).isValid());
        return;
    }
    // Maximized counts as false here: only full screen is remembered as a window status.
    QCOMPARE(settings->value(QStringLiteral("save_window_status"), QVariant()).toBool(), state == QLatin1String("full screen"));
    if (state != QLatin1String("maximized")) {
        QCOMPARE(settings->value(QStringLiteral("last_window_x"), QVariant()).toInt(), posBefore.x());
        QCOMPARE(settings->value(QStringLiteral("last_window_y"), QVariant()).toInt(), posBefore.y());
    }
    // The scale is stored as a percentage of the size factor.
    QCOMPARE(settings->value(QStringLiteral("last_window_scale"), QVariant()).toDouble(), scaleBefore * 100);
    QCOMPARE(settings->value(QStringLiteral("last_window_width"), QVariant()).toInt(), info->phoneWidth);
    QCOMPARE(settings->value(QStringLiteral("last_window_height"), QVariant()).toInt(), info->phoneHeight);
    QCOMPARE(settings->value(QStringLiteral("last_orientation"), QVariant()).toFloat(), 90.0f);
}

void TestWindowClose::closeReleasesKeysAndEndsTheVideo()
{
    m_env->initialize();
    MainWindow *window = m_env->window.get();
    m_env->keyboard.hold('A', 30);
    // Drops the calls made during start, so that the list compared below holds the close's calls
    // alone.
    m_rtc->clearCalls();
    window->closeApp();
    QVERIFY(window->isClosing());
    QVERIFY(window->isHidden());
    EXPECT_INPUT(*m_env, "KBDRL:30:0\n");
    QCOMPARE(m_rtc->calls(), QStringList{"uninit"});
    // The watchdog waits its second before it ends the process.
    QCOMPARE(m_watchdogRuns->load(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_watchdogRuns->load(), 1, TestWaits::reply);
    // A second close request finds the first under way.
    window->closeApp();
    // Longer than the watchdog's one-second delay, so a second watchdog started by the repeated
    // close would already show as a count of 2.
    QTest::qWait(1300);
    QCOMPARE(m_watchdogRuns->load(), 1);
    QCOMPARE(m_rtc->calls(), QStringList{"uninit"});
}

void TestWindowClose::anotherUserIsToldThenTheWindowCloses()
{
    QStringList log;
    auto *ping = new FakePingService(&log, QStringLiteral("ping"));
    gPingService = ping;
    m_env->initialize();
    MainWindow *window = m_env->window.get();
    // Must exist before the signal is emitted, so that the message box finds someone to press its
    // button. The label goes through the translation, as the expected text does below.
    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QCoreApplication::translate("MainWindow", "Btn_OK"))});
    emit ping->anotherUserEntered();
    QTRY_COMPARE(answerer.answered(), 1);
    QVERIFY(answerer.texts(0).contains(QCoreApplication::translate("MainWindow", "Tips_AnotherUserIsLogin")));
    QTRY_VERIFY(window->isClosing());
    QVERIFY(window->windowSwitch()->sessionLost());
    // The window lives until cleanup(), so the global pointer is cleared before the object behind
    // it is deleted.
    gPingService = nullptr;
    delete ping;
}

void TestWindowClose::bossKeyKeepsTheUsersMute_data()
{
    QTest::addColumn<bool>("userMuted");
    QTest::addColumn<bool>("background");
    QTest::newRow("sound on") << false << false;
    QTest::newRow("muted by the user") << true << false;
    QTest::newRow("in the background") << false << true;
}

void TestWindowClose::bossKeyKeepsTheUsersMute()
{
    QFETCH(bool, userMuted);
    QFETCH(bool, background);
    m_env->initialize();
    MainWindow *window = m_env->window.get();
    // Set after initialize(), so the boss key meets exactly this mute state when it is pressed.
    m_audio->muted = userMuted;
    g_isBackground = background;
    BusSpy bus({QStringLiteral("BOSS_KEY_ACTIVATED"), QStringLiteral("BOSS_KEY_RESTORED")});

    emit window->sigTriggerBosskeyWithParam(true);
    QTest::qWait(20);
    // In the background the key changes nothing and posts nothing; otherwise the sound is muted
    // whatever the user had chosen.
    QCOMPARE(m_audio->muted, background ? userMuted : true);
    QCOMPARE(bus.count(QStringLiteral("BOSS_KEY_ACTIVATED")), background ? 0 : 1);

    emit window->sigTriggerBosskeyWithParam(false);
    QTest::qWait(20);
    // For the row muted by the user the state runs true, true, true: restoring must not switch on
    // sound the user had turned off.
    QCOMPARE(m_audio->muted, userMuted);
    const QStringList posted = background ? QStringList() : QStringList{"BOSS_KEY_ACTIVATED", "BOSS_KEY_RESTORED"};
    QCOMPARE(bus.postedNames(), posted);
}

void TestWindowClose::cameraStopCommand()
{
    const QJsonObject command = QJsonDocument::fromJson(CameraFrame::stopCommand(QStringLiteral("a1b2c3d4")).toUtf8()).object();
    // Comparing parsed objects ignores key order and spacing; the check after it requires the text
    // itself to hold no spaces.
    QCOMPARE(command, (QJsonObject{{"cmd", 6}, {"vmName", "a1b2c3d4"}}));
    QVERIFY(!CameraFrame::stopCommand(QStringLiteral("x")).contains(QLatin1Char(' ')));
}

QTEST_MAIN(TestWindowClose)
#include "tst_windowclose.moc"
