#include "input/DIJoystickThread.h"
#include "input/DemoGamepad.h"
#include "platform/SdlGamepadBackend.h"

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
    DemoGamepad demo(&thread);
    QSignalSpy finished(&demo, &DemoGamepad::finished);
    // Started before the thread: it waits for the backend.
    demo.start();
    thread.start();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 20000);
    QVERIFY(finished.first().first().toInt() >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(!attached.isEmpty(), 20000);
    QCOMPARE(attached.last(), (QList<QVariant>{true, true}));
    thread.stop();
    QVERIFY(thread.wait(10000));
}

void DemoGamepadTest::givesUpWithoutARunningThread()
{
    DemoGamepad demo(nullptr);
    QSignalSpy finished(&demo, &DemoGamepad::finished);
    demo.start();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
    QCOMPARE(finished.first().first().toInt(), -1);
}

QTEST_MAIN(DemoGamepadTest)
#include "tst_demogamepad.moc"
