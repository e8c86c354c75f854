/*
 * Runs the real controller thread against a fake backend that the tests plug, unplug and feed with
 * readings. The thread polls on its own, and record() turns its signals into short text lines
 * queued to the GUI thread, so a test compares whole sequences, order included. A line only
 * arrives while the test spins its event loop, so nearly every check waits for its result. Each
 * test starts its own thread, with the backend built first and so destroyed last.
 */
#include "FakeGamepadBackend.h"
#include "InputTestFixture.h"
#include "input/DIJoystickThread.h"
#include "input/JoystickMgr.h"
#include "input/OverlaySnapshot.h"
#include "TestWaits.h"

#include <QtTest>

// The game-controller thread with a fake backend: attaching, reading, edit
// captures, unplugging, rescans and stopping.
class TestDIJoystickThread : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The manager and the overlay mode belong to the whole process, so both are set before
        // each test. Mode 2 is the one in which controls are reported as sticks, hats and buttons;
        // a leftover mode 1 would yield key captures instead.
        fx.reset(new InputEngineFixture);
        JoystickMgr::getInstance()->clear();
        OverlaySnapshot::setMode(2);
        // Signals of the last test's thread still under way.
        QCoreApplication::processEvents();
        // Cleared after the event loop ran, because lines delivered by that call would otherwise
        // open the next test's log.
        log.clear();
    }
    void cleanup()
    {
        OverlaySnapshot::setMode(0);
        fx.reset();
    }

    void plugReadAndUnplug();
    void xboxPadsReadInTheirLayout();
    void editModeCapturesControls();
    void arrivalRetriesAnEmptyList();
    void stopEndsThePollAtOnce();

private:
    // Every signal of the thread, in order, as seen on the GUI thread.
    void record(DIJoystickThread *thread)
    {
        // Queued, so the lambdas run on the GUI thread and the log needs no lock.
        const auto queued = Qt::QueuedConnection;
        // Whole numbers print without decimals and a bool as 1 or 0, so a stick pushed fully right
        // reads "L 1,0 1".
        auto vec = [](QPointF v) { return QStringLiteral("%1,%2").arg(v.x()).arg(v.y()); };
        connect(thread, &DIJoystickThread::LStickChanged, this,
                [=](QPointF v, bool p) { log << QStringLiteral("L %1 %2").arg(vec(v)).arg(p); }, queued);
        connect(thread, &DIJoystickThread::RStickChanged, this,
                [=](QPointF v, bool p) { log << QStringLiteral("R %1 %2").arg(vec(v)).arg(p); }, queued);
        connect(thread, &DIJoystickThread::povChanged, this,
                [=](int id, bool p) { log << QStringLiteral("pov %1 %2").arg(id).arg(p); }, queued);
        connect(thread, &DIJoystickThread::btnChanged, this,
                [=](int id, bool p) { log << QStringLiteral("btn %1 %2").arg(id).arg(p); }, queued);
        connect(thread, &DIJoystickThread::attachStateChanged, this,
                [=](bool a, bool x) { log << QStringLiteral("attach %1 %2").arg(a).arg(x); }, queued);
        connect(thread, &DIJoystickThread::setJoyKey, this, [=](int k) { log << QStringLiteral("key %1").arg(k); },
                queued);
    }
    // Hands over the lines received so far and empties the log. It doesn't run the event loop, so
    // a caller that expects silence has to wait first.
    QStringList take()
    {
        QStringList taken = log;
        log.clear();
        return taken;
    }

    std::unique_ptr<InputEngineFixture> fx;
    QStringList log;
};

void TestDIJoystickThread::plugReadAndUnplug()
{
    FakeGamepadBackend backend;
    // Sets how many buttons are released on unplugging: btn 0 to btn 2 below.
    backend.buttonCount = 3;
    DIJoystickThread thread(&backend);
    thread.setRescanInterval(5);
    record(&thread);
    thread.start();
    QTRY_VERIFY(backend.started);

    backend.plug(7, "Generic USB Joystick");
    // The first number says attached, the second Xbox-style, which this name isn't.
    QTRY_COMPARE(log, QStringList{"attach 1 0"});
    log.clear();
    QTRY_VERIFY(thread.isDeviceOpen());

    GamepadDirectState state;
    // The high bit marks a button as pressed, 1000 is full travel, and a hat counts hundredths of
    // a degree, so 18000 is straight down, control 34. The lines come in the order hat, button,
    // stick, whatever order the fields were set in.
    state.buttons[1] = 0x80;
    state.lX = 1000;
    state.pov = 18000;
    backend.setDirect(state);
    QTRY_COMPARE(log, (QStringList{"pov 34 1", "btn 1 1", "L 1,0 1"}));
    log.clear();
    // An unchanged reading reports nothing.
    backend.setDirect(state);
    // Silence can't be polled for, so a fixed time is given in which a wrong line could arrive.
    QTest::qWait(40);
    QCOMPARE(take(), QStringList());
    // A rescan that still lists the open controller keeps it open, controls held.
    thread.rescanDevices();
    QTest::qWait(40);
    QCOMPARE(take(), QStringList());
    QVERIFY(thread.isDeviceOpen());

    // Unplugged: every control released, then no controller after the rescan.
    backend.unplug(7);
    // The releases cover controls that were never pressed too, such as the right stick and btn 0,
    // so a receiver needs no record of what was held.
    QTRY_COMPARE(log, (QStringList{"L 0,0 0", "R 0,0 0", "pov 33 0", "pov 34 0", "pov 35 0", "pov 36 0",
                                      "btn 0 0", "btn 1 0", "btn 2 0"}));
    log.clear();
    // Losing the controller replaces the interval of 5 set above with 500. Waiting for that value
    // makes sure the loss was handled before the rescan is asked for.
    QTRY_COMPARE(thread.rescanInterval(), 500);
    thread.rescanDevices();
    QTRY_COMPARE(log, QStringList{"attach 0 0"});
    log.clear();
    QVERIFY(!thread.isDeviceOpen());
    QCOMPARE(backend.lastWaitMs.load(), 15);
    thread.stop();
}

void TestDIJoystickThread::xboxPadsReadInTheirLayout()
{
    // Plugged before the thread starts, so the very first scan has to find it.
    FakeGamepadBackend backend;
    backend.plug(1, "Controller (XBOX 360 For Windows)");
    DIJoystickThread thread(&backend);
    record(&thread);
    thread.start();
    // The first scan follows the start of the backend.
    QTRY_COMPARE(log, QStringList{"attach 1 1"});
    log.clear();
    QTRY_VERIFY(thread.isDeviceOpen());
    GamepadPadState pad;
    // Only the pad state is filled in here: a controller with an Xbox-style name is read through
    // it, not through the direct state. 32767 is full travel and becomes 1.
    pad.thumbLX = 32767;
    pad.buttons = kXPadRightShoulder;
    backend.setPad(pad);
    QTRY_COMPARE(log, (QStringList{"btn 5 1", "L 1,0 1"}));
    log.clear();
    thread.stop();
    // Read right after stop() with no waiting, so stop() must not return before the backend is
    // shut down.
    QVERIFY(!backend.started);
}

void TestDIJoystickThread::editModeCapturesControls()
{
    FakeGamepadBackend backend;
    backend.plug(1, "Generic USB Joystick");
    DIJoystickThread thread(&backend);
    record(&thread);
    thread.start();
    QTRY_VERIFY(thread.isDeviceOpen());
    take();
    // Mode 1 is switched on while the thread runs, so the next poll has to notice it.
    OverlaySnapshot::setMode(1);
    GamepadDirectState state;
    state.buttons[2] = 0x80;
    backend.setDirect(state);
    // Captured ids count from 1: the button at index 2 becomes key 3.
    QTRY_COMPARE(log, QStringList{"key 3"});
    log.clear();
    // 800 of 1000 is past half, which turns the held button into a combination: 3 + 1000 = 1003.
    state.lRz = 800;
    backend.setDirect(state);
    // Repeated on every poll while the stick stays pushed.
    QTRY_VERIFY(log.count(QStringLiteral("key 1003")) >= 2);
    // No other line may be mixed in, neither a plain key 3 nor a stick report.
    QCOMPARE(log.count(), log.count(QStringLiteral("key 1003")));
    thread.stop();
}

void TestDIJoystickThread::arrivalRetriesAnEmptyList()
{
    FakeGamepadBackend backend;
    DIJoystickThread thread(&backend);
    thread.setRescanInterval(1);
    record(&thread);
    thread.start();
    QTRY_VERIFY(backend.pumps.load() > 0);
    // 20 is the resting value, at which no retries are under way.
    QCOMPARE(thread.retryCount(), 20);
    // An arrival that the list does not show yet: rescans until 20.
    thread.onDeviceChange(0);
    QCOMPARE(thread.retryCount(), 1);
    QTRY_COMPARE(thread.retryCount(), 20);
    // A list that stays empty through all the retries reports no change of attachment.
    QCOMPARE(take(), QStringList());
    thread.stop();
}

void TestDIJoystickThread::stopEndsThePollAtOnce()
{
    FakeGamepadBackend backend;
    backend.plug(1, "Generic USB Joystick");
    DIJoystickThread thread(&backend);
    // A poll interval long enough that only the wake-up can end the wait.
    thread.setPollInterval(60000);
    thread.start();
    QTRY_VERIFY(thread.isDeviceOpen());
    QElapsedTimer timer;
    timer.start();
    thread.stop();
    // stop() joins the thread: it has already finished when the call returns.
    QVERIFY(thread.isFinished());
    QVERIFY(timer.elapsed() < TestWaits::reply);
    QVERIFY(!thread.isDeviceOpen());
    QVERIFY(!backend.started);
}

QTEST_MAIN(TestDIJoystickThread)
#include "tst_dijoystickthread.moc"
