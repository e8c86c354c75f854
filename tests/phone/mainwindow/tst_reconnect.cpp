/*
 * Drives a real MainWindow against fake ping, clipboard, input and message services and a fake
 * video library, and checks what a restart stops, makes and leaves alone. A test marks a channel
 * as disconnected, asks for a restart directly, over the message bus or with the button, and
 * compares the factory's log of stop and make entries. The digit at the end of a logged name
 * counts the instances of that kind, so clipboard2 is the first replacement of clipboard1. Where
 * the ping channel was broken, the test emits pingConnectSuccess itself to let the rebuilding go
 * on. The services sit in global pointers, so the tests depend on init and cleanup to set them up
 * and take them down in order.
 */
#include "FakeChannelServices.h"
#include "FakeRtcLibrary.h"
#include "PhoneWindowFixture.h"
#include "TestWaits.h"
#include "bus/MessageCenter.h"
#include "common/SynchronizerManager.h"
#include "input/macros/MacrosThread.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowSwitch.h"
#include "startup/ConsoleRequest.h"
#include "startup/ServicePointer.h"
#include "util/OwnerThread.h"
#include "video/RtcSession.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {
// Holds a thread other than the GUI thread once it has leased the watched
// service, until a replacement on the GUI thread waits for it; a deadline
// ends the hold where nothing waits, so that a missing guard fails the test
// instead of hanging it.
struct ReconnectLeaseLatch
{
    // Guards held and released, which the leasing thread and the GUI thread both touch.
    std::mutex mutex;
    std::condition_variable changed;
    // Compared by address and never dereferenced. The hooks read it without the lock, so it must
    // be set before install and left alone afterwards.
    const void *watched = nullptr;
    // Set once and never cleared, so a poll that comes late still sees that the lease was taken.
    bool held = false;
    bool released = false;

    // Registers two hooks: the first blocks the leasing thread, the second opens the latch again.
    // Each keeps its own shared reference, so the latch lives on as long as one of the hooks is
    // set.
    static void install(const std::shared_ptr<ReconnectLeaseLatch> &latch)
    {
        ServicePointerHooks::set(
            [latch](const void *service) {
                // The GUI thread is let through because it is the one that has to reach the second
                // hook; held here, it could not release anybody before the deadline.
                if (service != latch->watched || QThread::currentThread() == QCoreApplication::instance()->thread())
                    return;
                std::unique_lock<std::mutex> lock(latch->mutex);
                latch->held = true;
                latch->changed.notify_all();
                // The predicate covers a spurious wake-up as well as a release that came before
                // the wait began, in which case the wait returns at once. The mutex is given up
                // during the wait, which lets isHeld and the second hook take it.
                latch->changed.wait_for(lock, std::chrono::milliseconds(TestWaits::reply),
                                        [&latch] { return latch->released; });
            },
            [latch](const void *service) {
                if (service != latch->watched)
                    return;
                std::lock_guard<std::mutex> lock(latch->mutex);
                latch->released = true;
                latch->changed.notify_all();
            });
    }
    bool isHeld()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return held;
    }
};
} // namespace

// Restarting the channel services: one channel or everything, the ping
// channel carrying the others, the alarms of a lost phone and the Reconnect
// button. The services are fakes whose channel status the test sets.
class TestReconnect : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneChannel_data();
    void oneChannel();
    void fullRestartKeepsAWorkingPing();
    void twoFullRestartsMakeOnePing();
    void channelLossAfterAFullRestart_data();
    void channelLossAfterAFullRestart();
    void aMacroKeepsTheServiceItSendsTo_data();
    void aMacroKeepsTheServiceItSendsTo();
    void videoChannel();
    void syncTellsTheConsole_data();
    void syncTellsTheConsole();
    void inputTimeoutWaitsForTheUser();
    void lossPostedOnAChannelThread();
    void reconnectRestartsEverything();

private:
    QPushButton *reconnectButton() const;
    QWidget *waitingPanel() const;
    int videoLogins() const;

    std::unique_ptr<PhoneWindowFixture> m_fixture;
    std::unique_ptr<FakeRtcLibrary> m_rtc;
    std::unique_ptr<FakeServiceFactory> m_services;
    // Commands caught since init, in the order they came. The catcher appends here through this,
    // so cleanup has to unset it.
    QStringList m_consoleRequests;
};

// The fakes, the request catcher and the video interval are in place before the window is made, so
// that initialize already runs against them.
void TestReconnect::init()
{
    m_fixture = std::make_unique<PhoneWindowFixture>();
    m_rtc = std::make_unique<FakeRtcLibrary>();
    m_services = std::make_unique<FakeServiceFactory>();
    // Puts a first instance of the services in the global pointers, hence the names ending in 1.
    // The log is expected to be still empty when a test begins, as the tests compare it without
    // clearing it.
    m_services->installConnected();
    m_consoleRequests.clear();
    setConsoleRequestCatcher([this](const QString &command) { m_consoleRequests << command; });
    // The no-peer check of a restarted video must not fire during the test.
    setRtcNoPeerInterval(300000);
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
    m_fixture->window->initialize();
}

// The window goes first, since it works with the services and the video library, and the fixture
// goes last. The catcher and the interval are global settings that would otherwise carry over into
// the next test.
void TestReconnect::cleanup()
{
    m_fixture->window.reset();
    m_services.reset();
    setConsoleRequestCatcher(nullptr);
    setRtcNoPeerInterval(kDefaultRtcNoPeerMs);
    m_rtc.reset();
    m_fixture.reset();
}

QPushButton *TestReconnect::reconnectButton() const
{
    return m_fixture->window->findChild<QPushButton *>(QStringLiteral("ReconnectButton"));
}

// Two widgets can bear the name ReconnectWindow: the one around the button and the one shown while
// waiting. The button's parent tells them apart; null comes back when there is no second one.
QWidget *TestReconnect::waitingPanel() const
{
    for (QWidget *panel : m_fixture->window->findChildren<QWidget *>(QStringLiteral("ReconnectWindow"))) {
        if (panel != reconnectButton()->parentWidget())
            return panel;
    }
    return nullptr;
}

// Counts the logins that the fake library recorded since it was made or since the last clearCalls.
int TestReconnect::videoLogins() const
{
    int logins = 0;
    for (const QString &call : m_rtc->calls())
        logins += call.startsWith(QLatin1String("login:")) ? 1 : 0;
    return logins;
}

// The log column is what must have happened when restartService returns, before a new ping channel
// is accepted. The rows pair number 1 with input, 6 with clipboard, 7 with message and 18 with
// ping.
void TestReconnect::oneChannel_data()
{
    QTest::addColumn<int>("socketType");
    QTest::addColumn<bool>("pingBroken");
    QTest::addColumn<QString>("broken");  // the one other service whose channel is down
    QTest::addColumn<QStringList>("log");

    QTest::newRow("clipboard while all work") << 6 << false << QString() << QStringList();
    QTest::newRow("broken clipboard") << 6 << false << "clipboard"
                                      << QStringList{"stop clipboard1", "make clipboard2"};
    QTest::newRow("broken message") << 7 << false << "message" << QStringList{"stop message1", "make message2"};
    QTest::newRow("broken input") << 1 << false << "input" << QStringList{"stop input1", "make input2"};
    // Number 6 asks for the clipboard, which works, so nothing is replaced; the broken input is
    // not picked up on the side.
    QTest::newRow("another channel's number") << 6 << false << "input" << QStringList();
    QTest::newRow("unknown number") << 4 << false << "clipboard" << QStringList();
    // Without the ping channel nothing else is kept, and nothing is rebuilt
    // before a new one is accepted.
    QTest::newRow("input while the ping is down")
        << 1 << true << QString()
        << QStringList{"stop ping1", "stop clipboard1", "stop message1", "stop input1", "make ping2"};
    QTest::newRow("ping number") << 18 << true << QString()
                                 << QStringList{"stop ping1", "stop clipboard1", "stop message1", "stop input1",
                                                "make ping2"};
}

void TestReconnect::oneChannel()
{
    QFETCH(int, socketType);
    QFETCH(bool, pingBroken);
    QFETCH(QString, broken);
    QFETCH(QStringList, log);

    FakeServiceFactory::fake(gPingService.get())->setDisconnected(pingBroken);
    if (broken == QLatin1String("clipboard"))
        FakeServiceFactory::fake(gClipboardService.get())->setDisconnected(true);
    else if (broken == QLatin1String("message"))
        FakeServiceFactory::fake(gMessageService.get())->setDisconnected(true);
    else if (broken == QLatin1String("input"))
        FakeServiceFactory::fake(gVInputService.get())->setDisconnected(true);

    m_fixture->window->restartService(socketType);
    QCOMPARE(m_services->log, log);
    if (!pingBroken)
        return;
    // The pointers are empty and not merely left on stopped services, so whoever needs one of
    // these channels finds none until the ping channel is accepted.
    QVERIFY(!gClipboardService && !gVInputService && !gMessageService);
    QCOMPARE(FakeServiceFactory::nameOf(gPingService), QStringLiteral("ping2"));
    QVERIFY(gPingService->isRunningService());
    m_services->log.clear();
    // The comparison below retries with events running, because the services need not be made yet
    // when emit returns.
    emit gPingService->pingConnectSuccess();
    QTRY_COMPARE(m_services->log, (QStringList{"make clipboard2", "make input2", "make message2"}));
    QVERIFY(gClipboardService->isRunningService() && gVInputService->isRunningService()
            && gMessageService->isRunningService());
    // No video restart was asked for.
    QTest::qWait(20);
    QCOMPARE(videoLogins(), 0);
}

// A call without a number goes through all the channels: ping and the working clipboard keep their
// instances, and the broken input is stopped without a replacement.
void TestReconnect::fullRestartKeepsAWorkingPing()
{
    FakeServiceFactory::fake(gVInputService.get())->setDisconnected(true);
    m_fixture->window->restartService();
    QCOMPARE(m_services->log, QStringList{"stop input1"});
    // Stays stopped until a restart with its number makes it again.
    QVERIFY(!gVInputService);
    QCOMPARE(FakeServiceFactory::nameOf(gClipboardService), QStringLiteral("clipboard1"));
    m_fixture->window->restartService(1);
    QCOMPARE(FakeServiceFactory::nameOf(gVInputService), QStringLiteral("input2"));
}

// The second restart comes while ping2 is still connecting. It must not make a ping3, nor lead to
// a second round of services on acceptance, which would log six entries instead of three.
void TestReconnect::twoFullRestartsMakeOnePing()
{
    FakeServiceFactory::fake(gPingService.get())->setDisconnected(true);
    m_fixture->window->restartService(19);
    m_fixture->window->restartService(19);
    QCOMPARE(m_services->log.filter(QStringLiteral("make ")), QStringList{"make ping2"});
    m_services->log.clear();
    emit gPingService->pingConnectSuccess();
    QTRY_COMPARE(m_services->log, (QStringList{"make clipboard2", "make input2", "make message2"}));
    // A second round could arrive after the retrying comparison has already matched, so it is
    // given time to show up before the size is checked.
    QTest::qWait(20);
    QCOMPARE(m_services->log.size(), 3);
}

void TestReconnect::channelLossAfterAFullRestart_data()
{
    QTest::addColumn<int>("socketType");
    QTest::addColumn<QString>("kind");
    QTest::newRow("input") << 1 << "input";
    QTest::newRow("clipboard") << 6 << "clipboard";
    QTest::newRow("message") << 7 << "message";
}

// Traced for input: input1 is stopped along with the broken ping, the request for number 1 makes
// input2 at once, and the acceptance makes input3 beside clipboard2 and message2 and stops input2.
void TestReconnect::channelLossAfterAFullRestart()
{
    QFETCH(int, socketType);
    QFETCH(QString, kind);
    FakeServiceFactory::fake(gPingService.get())->setDisconnected(true);
    m_fixture->window->restartService(WindowSwitch::kAllChannels);
    // The channel's own loss is handled after the full restart: the new ping
    // channel is still connecting, so the channel gets a service at once.
    m_fixture->window->restartService(socketType);
    QCOMPARE(m_services->log.last(), QStringLiteral("make ") + kind + QLatin1Char('2'));
    // For input this is 2, from ping2 and input2; the acceptance brings it to 5.
    const int made = m_services->log.filter(QStringLiteral("make ")).size();

    emit gPingService->pingConnectSuccess();
    QTRY_COMPARE(m_services->log.filter(QStringLiteral("make ")).size(), made + 3);
    // The accepted ping channel's services take over; the one made before
    // them is stopped, not left running beside them.
    QCOMPARE(m_services->runningUnheld(), QStringList());
    QVERIFY(m_services->log.contains(QStringLiteral("stop ") + kind + QLatin1Char('2')));
    const QString current = socketType == 1   ? FakeServiceFactory::nameOf(gVInputService)
                            : socketType == 6 ? FakeServiceFactory::nameOf(gClipboardService)
                                              : FakeServiceFactory::nameOf(gMessageService);
    QCOMPARE(current, kind + QLatin1Char('3'));
}

void TestReconnect::aMacroKeepsTheServiceItSendsTo_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("socketType");
    QTest::newRow("phone key on the input channel") << "keypress a" << 1;
    QTest::newRow("text on the clipboard channel") << "input hello" << 6;
}

// The order of the steps makes the overlap certain: the hooks are set before the macro starts, and
// the channel is broken only once the lease is held. The restart then runs on this thread while
// the macro thread still has the service, and reaching the second hook lets the macro go on and
// queue its line.
void TestReconnect::aMacroKeepsTheServiceItSendsTo()
{
    QFETCH(QString, line);
    QFETCH(int, socketType);
    const bool input = socketType == 1;
    ChannelServiceThread *target = input ? static_cast<ChannelServiceThread *>(gVInputService.get())
                                         : static_cast<ChannelServiceThread *>(gClipboardService.get());
    // Taken now, because after the restart the global pointer leads to the replacement.
    const QString name = input ? FakeServiceFactory::nameOf(gVInputService)
                               : FakeServiceFactory::nameOf(gClipboardService);
    auto latch = std::make_shared<ReconnectLeaseLatch>();
    latch->watched = input ? static_cast<const void *>(gVInputService.get())
                           : static_cast<const void *>(gClipboardService.get());
    ReconnectLeaseLatch::install(latch);
    // Unsets the hooks on each way out, also when a failed check returns early; otherwise they
    // would stay installed for the tests that follow.
    auto clearHooks = qScopeGuard([] { ServicePointerHooks::set(nullptr, nullptr); });

    // The macro thread has the service in hand when the channel's loss comes.
    QPointer<QThread> macro(new MacrosThread(Qt::Key_K, {QStringLiteral("size 100 100"), line},
                                             MacrosThread::StartLater));
    macro->start();
    QTRY_VERIFY(latch->isHeld());
    QPointer<QThread> replaced(target);
    if (input)
        FakeServiceFactory::fake(gVInputService.get())->setDisconnected(true);
    else
        FakeServiceFactory::fake(gClipboardService.get())->setDisconnected(true);
    m_fixture->window->restartService(socketType);
    QVERIFY(m_services->log.contains(QStringLiteral("stop ") + name));

    // The replaced service ends with the macro's line in its queue: it was
    // neither stopped nor deleted under the macro thread.
    QTRY_VERIFY(replaced.isNull());
    // The 1 is the line the macro sent after it was held. The default of -1 tells a service that
    // never ended from one that ended with an empty queue.
    QCOMPARE(m_services->waitingAtEnd.value(name, -1), 1);
    QTRY_VERIFY(macro.isNull());
}

void TestReconnect::videoChannel()
{
    QVERIFY(!gWebRtcService);
    // restartCount hands out the counter itself, so it can be preset. Starting at 3, a restart
    // that merely added one would leave 4.
    m_fixture->window->restartCount() = 3;
    m_fixture->window->restartService(0);
    QTRY_COMPARE(videoLogins(), 1);
    // The count started again from nothing before the restart.
    QCOMPARE(m_fixture->window->restartCount().load(), 1);
    QVERIFY(m_services->log.isEmpty());
}

void TestReconnect::syncTellsTheConsole_data()
{
    QTest::addColumn<bool>("syncOpen");
    QTest::addColumn<QStringList>("requests");
    QTest::newRow("synchronised") << true << QStringList{"reconnect"};
    QTest::newRow("alone") << false << QStringList();
}

void TestReconnect::syncTellsTheConsole()
{
    QFETCH(bool, syncOpen);
    QFETCH(QStringList, requests);
    SynchronizerManager *sync = SynchronizerManager::getInstance();
    // The name holds at most seven digits of the process id, for example r2345678 for 12345678, so
    // that test processes running side by side normally use different ones.
    if (syncOpen)
        sync->startSync(QStringLiteral("r%1").arg(QCoreApplication::applicationPid() % 10000000));
    m_fixture->window->restartService(19);
    // Stopped before the comparison, since a failing QCOMPARE returns at once and would leave the
    // shared instance synchronising during later tests.
    sync->stopSync();
    QCOMPARE(m_consoleRequests, requests);
}

void TestReconnect::inputTimeoutWaitsForTheUser()
{
    QWidget *panel = reconnectButton()->parentWidget();
    QVERIFY(panel->isHidden());
    emit gPingService->inputTimeout();
    QTRY_VERIFY(m_fixture->window->windowSwitch()->sessionLost());
    QVERIFY(!panel->isHidden());
    QVERIFY(m_fixture->window->isVisible() || !m_fixture->window->isClosing());
    // Channel drops are not acted on while the user has not reconnected.
    QSignalSpy restarts(m_fixture->window.get(), &MainWindow::sigRestartService);
    // Imitates the bus, which passes a pointer to a QVariant. Number 1 would name the input
    // channel, but with the session lost the call must not ask for a restart.
    QVariant number(1);
    m_fixture->window->socketReconnect(&number);
    QCOMPARE(restarts.size(), 0);
    // Nor is the delay shown while the phone is lost.
    m_fixture->window->updateConnectSpeed(40);
    QVERIFY(m_fixture->window->findChild<QLabel *>(QStringLiteral("delay-label"))->isHidden());
}

void TestReconnect::lossPostedOnAChannelThread()
{
    // A channel tells its loss from its own thread: the post is handed to
    // the window's thread, where the bus calls the window.
    const auto postFromAChannelThread = [](int number) {
        std::thread channel([number] {
            onGuiThread([number] {
                // Made inside the closure that runs on the GUI thread, so the pointer stays valid
                // while the message is being posted.
                const QVariant value(number);
                MessageCenter::defaultCenter()->postModuleMessage("SOCKET_RECONNECT", &value);
            });
        });
        // The GUI thread is blocked during the join, so the hand-over must not wait for it. The
        // post itself runs later, when the checks let events through.
        channel.join();
    };
    FakeServiceFactory::fake(gMessageService.get())->setDisconnected(true);
    postFromAChannelThread(7);
    QTRY_COMPARE(m_services->log, (QStringList{"stop message1", "make message2"}));

    emit gPingService->inputTimeout();
    QTRY_VERIFY(m_fixture->window->windowSwitch()->sessionLost());
    m_services->log.clear();
    // The clipboard is really broken here, so a request that got through would leave entries in
    // the log.
    FakeServiceFactory::fake(gClipboardService.get())->setDisconnected(true);
    postFromAChannelThread(6);
    QTest::qWait(50);
    QCOMPARE(m_services->log, QStringList());
}

void TestReconnect::reconnectRestartsEverything()
{
    emit gPingService->inputTimeout();
    QTRY_VERIFY(m_fixture->window->windowSwitch()->sessionLost());
    FakeServiceFactory::fake(gPingService.get())->setDisconnected(true);
    ::firstFrameShown = true;
    // Forgets what the start of the window recorded, so that the list checked after the click
    // holds the click's own calls.
    m_rtc->clearCalls();

    QTest::mouseClick(reconnectButton(), Qt::LeftButton);
    QVERIFY(!m_fixture->window->windowSwitch()->sessionLost());
    QVERIFY(reconnectButton()->parentWidget()->isHidden());
    QVERIFY(!waitingPanel()->isHidden());
    QVERIFY(!::firstFrameShown);
    QVERIFY(m_fixture->window->windowSwitch()->firstFrameTimer()->isActive());
    // Unsetting the callbacks is all the click may do in the library; a login in this list would
    // mean that the video ran ahead of the ping channel.
    QCOMPARE(m_rtc->calls(), QStringList{"callbacks:null"});
    QCOMPARE(FakeServiceFactory::nameOf(gPingService), QStringLiteral("ping2"));

    // The video waits for the new ping channel.
    QTest::qWait(20);
    QCOMPARE(videoLogins(), 0);
    emit gPingService->pingConnectSuccess();
    QTRY_COMPARE(videoLogins(), 1);
    // The flag that carried the video restart over to the acceptance must be used up by it.
    QVERIFY(!m_fixture->window->windowSwitch()->restartVideoOnReconnect());
    QVERIFY(gVInputService && gClipboardService && gMessageService);
}

// Provides main with an application object and runs the private slots. The moc file is included
// below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
