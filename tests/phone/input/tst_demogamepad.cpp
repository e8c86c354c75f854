#include "input/DIJoystickThread.h"
#include "input/DemoGamepad.h"
#include "platform/SdlGamepadBackend.h"
#include "TestWaits.h"

#include <QSignalSpy>
#include <QtTest>

// The demo pad reaches the overlay's seam the way a plugged-in pad does: the
// thread reports an Xbox-style pad attached.
class DemoGamepadTest : public QObject
{
    Q_OBJECT
private slots:
    void attachesAnXboxStylePadOnceTheThreadRuns();
    void givesUpWithoutARunningThread();
};

void DemoGamepadTest::attachesAnXboxStylePadOnceTheThreadRuns()
{
    SdlGamepadBackend sdl;
    DIJoystickThread thread(&sdl);
    thread.setRescanInterval(1);
    QSignalSpy attached(&thread, &DIJoystickThread::attachStateChanged);
    // From the start: the first reading after opening counts too. Received
    // on this thread, as the overlay and the runtime receive them.
    QMap<QString, bool> held;
    // Ends before held, dropping reports still queued when the test ends.
    QObject context;
    connect(&thread, &DIJoystickThread::RStickChanged, &context, [&held](QPointF, bool on) { held["right"] = on; });
    connect(&thread, &DIJoystickThread::LStickChanged, &context, [&held](QPointF, bool on) { held["left"] = on; });
    connect(&thread, &DIJoystickThread::btnChanged, &context,
            [&held](int id, bool on) { held[QString::number(id)] = on; });
    DemoGamepad demo(&thread);
    QSignalSpy finished(&demo, &DemoGamepad::finished);
    // Started before the thread: it waits for the backend.
    demo.start();
    thread.start();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), TestWaits::reply);
    QVERIFY(finished.first().first().toInt() >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(!attached.isEmpty(), TestWaits::reply);
    QCOMPARE(attached.last(), (QList<QVariant>{true, true}));
    // A pad at rest holds nothing: a stick or button reported pressed is
    // released again (a stick left pushed drags the view finger for ever).
    QTest::qWait(500);
    const bool anyHeld = held.values().contains(true);
    // Stopping reports every control released.
    thread.stop();
    QVERIFY(thread.wait(TestWaits::reply));
    QVERIFY(!anyHeld);
}

void DemoGamepadTest::givesUpWithoutARunningThread()
{
    DemoGamepad demo(nullptr);
    QSignalSpy finished(&demo, &DemoGamepad::finished);
    demo.start();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), TestWaits::reply);
    QCOMPARE(finished.first().first().toInt(), -1);
}

QTEST_MAIN(DemoGamepadTest)
#include "tst_demogamepad.moc"
