/*
 * Moves the pointer of a private Xvfb server with xdotool and checks that X11RelativeMouseSource
 * reports the same movement. The server is started once for the run; each test opens its own
 * source on it, except the last, which names a display where opening must fail. Raw motion and
 * pointer differences are both covered. Movement may arrive in several parts, so sums are
 * compared, not single moves.
 */
#include "FakeCursorController.h"
#include "TestWaits.h"
#include "XvfbDisplay.h"
#include "platform/X11RelativeMouseSource.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

// The system mouse source against a private X server, moved by XTest through
// xdotool.
class TestRelativeMouse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { display.reset(); }

    void rawMotionGivesTheDeltas();
    void pointerDifferencesSkipOurWarps();
    void wakeEndsAWait();
    void noServerNoSource();

private:
    void xdotool(const QStringList &args) { QVERIFY(display->xdotool(args)); }
    // Sums movement until dx, dy are reached or a few seconds pass.
    static QPoint collect(RelativeMouseSource &source, const QPoint &want)
    {
        QPoint sum;
        QElapsedTimer clock;
        clock.start();
        // Only an exact match ends the loop early. A sum that overshoots keeps it running to the
        // timeout and is returned as it stands, for the caller's QCOMPARE to show.
        while (sum != want && clock.elapsed() < TestWaits::reply) {
            RelativeMouseMove move;
            if (source.waitMove(500, &move))
                sum += QPoint(move.dx, move.dy);
        }
        return sum;
    }

    std::unique_ptr<XvfbDisplay> display;
};

void TestRelativeMouse::initTestCase()
{
    if (!XvfbDisplay::serverInstalled())
        QSKIP("Xvfb is not installed");
    if (!XvfbDisplay::toolInstalled("xdotool"))
        QSKIP("xdotool is not installed");
    display.reset(new XvfbDisplay);
    QVERIFY2(display->isRunning(), qPrintable(display->errorString()));
}

void TestRelativeMouse::rawMotionGivesTheDeltas()
{
    xdotool({"mousemove", "300", "200"});
    X11RelativeMouseSource source(display->displayName());
    QVERIFY(source.open());
    QVERIFY(source.usesRawMotion());
    xdotool({"mousemove_relative", "--", "7", "-5"});
    QCOMPARE(collect(source, QPoint(7, -5)), QPoint(7, -5));
    // The movement goes on at the screen edge, where the pointer stops.
    xdotool({"mousemove", "639", "200"});
    // Whatever the jump to x 639 reports is read off until 200 ms pass quietly, so that the sum
    // below holds only the 20.
    RelativeMouseMove drained;
    while (source.waitMove(200, &drained)) {
    }
    xdotool({"mousemove_relative", "--", "20", "0"});
    QCOMPARE(collect(source, QPoint(20, 0)), QPoint(20, 0));
    RelativeMouseMove none;
    QVERIFY(!source.waitMove(100, &none));
}

void TestRelativeMouse::pointerDifferencesSkipOurWarps()
{
    FakeCursorController cursor;
    xdotool({"mousemove", "100", "100"});
    X11RelativeMouseSource source(display->displayName(), X11RelativeMouseSource::Mode::PointerDifferences);
    QVERIFY(source.open());
    QVERIFY(!source.usesRawMotion());
    RelativeMouseMove move;
    QVERIFY(!source.waitMove(50, &move)); // takes the first sample
    xdotool({"mousemove_relative", "--", "4", "6"});
    QCOMPARE(collect(source, QPoint(4, 6)), QPoint(4, 6));
    // Our own jump is no movement; what the user adds after it is.
    xdotool({"mousemove", "400", "300"});
    // The pointer stood at 104,106, so the jump would read as a movement of 296,194 if the warp to
    // the same point were not taken out of it.
    cursor.warp(QPoint(400, 300));
    QVERIFY(!source.waitMove(100, &move));
    xdotool({"mousemove_relative", "--", "-3", "2"});
    QCOMPARE(collect(source, QPoint(-3, 2)), QPoint(-3, 2));
}

void TestRelativeMouse::wakeEndsAWait()
{
    X11RelativeMouseSource source(display->displayName());
    QVERIFY(source.open());
    QElapsedTimer clock;
    clock.start();
    QThread *waker = QThread::create([&source] {
        QThread::msleep(50);
        source.wake();
    });
    waker->start();
    RelativeMouseMove move;
    // False before the time is up means that wake ended the wait, not the timeout.
    QVERIFY(!source.waitMove(TestWaits::reply, &move));
    QVERIFY(clock.elapsed() < TestWaits::reply);
    // A QThread must have finished before it is deleted, and its lambda uses the local source by
    // reference.
    waker->wait();
    delete waker;
}

void TestRelativeMouse::noServerNoSource()
{
    X11RelativeMouseSource source(QStringLiteral(":9999"));
    QVERIFY(!source.open());
    RelativeMouseMove move;
    QVERIFY(!source.waitMove(10, &move));
}

QTEST_GUILESS_MAIN(TestRelativeMouse)
#include "tst_relativemouse.moc"
