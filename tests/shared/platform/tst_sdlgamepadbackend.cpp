/*
 * Plugs virtual joysticks into the SDL backend, moves their axes, hats and buttons, and compares
 * the readings with those expected in the DirectInput or the XInput layout. The first two tests
 * share one backend and pump it between a change and the look at it; they unplug their pads, so
 * the next test starts with none of them listed. The last test shuts that backend down and runs
 * its own in a reader thread, while the main thread moves the pad.
 */
#include "platform/SdlGamepadBackend.h"
#include "TestWaits.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <atomic>

// The SDL2 backend against SDL's virtual joysticks, without any display:
// listing, hot-plug notices, both layouts and reading from an owner thread.
class TestSdlGamepadBackend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(backend.start());
        pumpAll();
    }
    void cleanupTestCase() { backend.shutdown(); }

    void rawJoystickReadsAsDirectInput();
    void xboxControllerReadsInItsLayout();
    void virtualPadsAreMovedThroughTheOwnerThread();

private:
    QList<GamepadBackend::DeviceChange> pumpAll()
    {
        QList<GamepadBackend::DeviceChange> changes;
        backend.pump(&changes);
        return changes;
    }
    // Pumps first so that values just set on the virtual pad are taken in. Device notices from
    // that pump are dropped, so a test that checks them calls pumpAll() itself.
    bool readNow(GamepadReading *reading)
    {
        pumpAll();
        return backend.read(reading);
    }

    SdlGamepadBackend backend;
};

void TestSdlGamepadBackend::rawJoystickReadsAsDirectInput()
{
    const int id = backend.attachVirtualPad("Generic Test Stick", false, 6);
    QVERIFY(id >= 0);
    QCOMPARE(pumpAll(), QList<GamepadBackend::DeviceChange>{GamepadBackend::Arrived});
    const QList<GamepadDevice> devices = backend.devices();
    QCOMPARE(devices.size(), 1);
    QCOMPARE(devices.first().id, id);
    QCOMPARE(devices.first().name, QStringLiteral("Generic Test Stick"));

    GamepadOpened opened;
    QVERIFY(backend.openDevice(id, &opened));
    QVERIFY(!opened.xinput);
    QCOMPARE(opened.buttonCount, 6);
    // The axis range is brought to -1000..1000, so 32767 gives 1000. Half way, -16384, is expected
    // as -444 and not -500, which fits a dead zone of 100 with the rest stretched: (500 - 100) *
    // 1000 / 900 = 444.
    QVERIFY(backend.setVirtualAxis(id, 0, 32767));
    QVERIFY(backend.setVirtualAxis(id, 1, 2000)); // inside the dead zone
    QVERIFY(backend.setVirtualAxis(id, 3, -16384));
    // SDL's hat bits 2 and 4 are right and down; together they read as 13500, hundredths of a
    // degree clockwise from up.
    QVERIFY(backend.setVirtualHat(id, 2 | 4));
    QVERIFY(backend.setVirtualButton(id, 4, true));
    GamepadReading reading;
    QVERIFY(readNow(&reading));
    QVERIFY(!reading.xinput);
    QCOMPARE(reading.direct.lX, 1000);
    QCOMPARE(reading.direct.lY, 0);
    QCOMPARE(reading.direct.lZ, 0);
    QCOMPARE(reading.direct.lRz, -444);
    QCOMPARE(reading.direct.pov, 13500);
    QCOMPARE(int(reading.direct.buttons[4]), 0x80);
    QCOMPARE(int(reading.direct.buttons[3]), 0);

    // Unplugged: a removal notice, and the open pad is no longer attached.
    QVERIFY(backend.detachVirtualPad(id));
    QCOMPARE(pumpAll(), QList<GamepadBackend::DeviceChange>{GamepadBackend::Removed});
    QVERIFY(!backend.isAttached());
    QVERIFY(!backend.read(&reading));
    QVERIFY(backend.devices().isEmpty());
    backend.closeDevice();
}

void TestSdlGamepadBackend::xboxControllerReadsInItsLayout()
{
    const int id = backend.attachVirtualPad("Virtual XBOX 360 Pad", true, 0);
    QVERIFY(id >= 0);
    pumpAll();
    GamepadOpened opened;
    QVERIFY(backend.openDevice(id, &opened));
    QVERIFY(opened.xinput);
    QVERIFY(backend.setVirtualButton(id, 0, true)); // A
    QVERIFY(backend.setVirtualHat(id, 2));          // d-pad right
    QVERIFY(backend.setVirtualAxis(id, 0, -32768)); // left x
    // SDL counts down as positive and XInput up, so y changes sign: 32767 reads as -32767, and
    // -20000 as 20000. The x value keeps its sign.
    QVERIFY(backend.setVirtualAxis(id, 1, 32767));  // left y, down
    QVERIFY(backend.setVirtualAxis(id, 4, -20000)); // right y, up
    // A trigger spans the whole axis, -32768 to 32767, read as 0 to 255. At 0 it would be half
    // pulled, so the released one is set as well.
    QVERIFY(backend.setVirtualAxis(id, 2, -32768)); // left trigger released
    QVERIFY(backend.setVirtualAxis(id, 5, 32767));  // right trigger
    GamepadReading reading;
    QVERIFY(readNow(&reading));
    QVERIFY(reading.xinput);
    QCOMPARE(reading.pad.buttons, quint16(kXPadA | kXPadDpadRight));
    QCOMPARE(int(reading.pad.thumbLX), -32768);
    QCOMPARE(int(reading.pad.thumbLY), -32767);
    QCOMPARE(int(reading.pad.thumbRY), 20000);
    QCOMPARE(int(reading.pad.rightTrigger), 255);
    QCOMPARE(int(reading.pad.leftTrigger), 0);
    backend.closeDevice();
    QVERIFY(backend.detachVirtualPad(id));
    pumpAll();
}

void TestSdlGamepadBackend::virtualPadsAreMovedThroughTheOwnerThread()
{
    // The backend of this test belongs to a reader thread, the only one
    // that uses SDL meanwhile.
    backend.shutdown();
    SdlGamepadBackend owned;
    std::atomic<bool> running{true};
    // -1 is neither value waited for, so the 0x80 and the 0 below must come from readings.
    std::atomic<int> pressed{-1};
    std::atomic<bool> started{false};
    std::atomic<int> lastWait{0};
    // Starting, pumping, opening, reading and closing all stay in this thread. The lambda holds
    // the locals by reference, so the thread has to end before they go.
    QThread *reader = QThread::create([&] {
        if (!owned.start())
            return;
        started = true;
        int open = -1;
        while (running) {
            QList<GamepadBackend::DeviceChange> changes;
            owned.pump(&changes);
            const QList<GamepadDevice> devices = owned.devices();
            GamepadOpened opened;
            if (open < 0 && !devices.isEmpty() && owned.openDevice(devices.first().id, &opened))
                open = devices.first().id;
            GamepadReading reading;
            if (open >= 0 && owned.read(&reading))
                pressed = reading.direct.buttons[1];
            QElapsedTimer waited;
            waited.start();
            owned.waitForChange(15);
            lastWait = int(waited.elapsed());
        }
        owned.closeDevice();
        owned.shutdown();
    });
    reader->start();
    QTRY_VERIFY(started);
    const int id = owned.attachVirtualPad("Generic Test Stick", false, 4);
    QVERIFY(id >= 0);
    QVERIFY(owned.setVirtualButton(id, 1, true));
    QTRY_COMPARE(pressed.load(), 0x80);
    QVERIFY(owned.setVirtualButton(id, 1, false));
    QTRY_COMPARE(pressed.load(), 0);
    running = false;
    // Cuts short the wait of up to 15 ms so that the loop sees running is false. The thread must
    // have finished before it is deleted.
    owned.wake();
    QVERIFY(reader->wait(TestWaits::reply));
    delete reader;
}

QTEST_GUILESS_MAIN(TestSdlGamepadBackend)
#include "tst_sdlgamepadbackend.moc"
