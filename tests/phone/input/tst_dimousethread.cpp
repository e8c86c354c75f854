/*
 * Feeds relative mouse moves from a fake source into the system-mouse thread and watches what the
 * aiming, sight and view managers emit. The thread opens its source first and waits for moves only
 * once the input is marked ready, so each test sets that flag itself. The source's counters are
 * read across threads and double as synchronisation points: a raised wait count tells that the
 * thread has come back for the next move.
 */
#include "FakeCursorController.h"
#include "FakeRelativeMouseSource.h"
#include "InputTestFixture.h"
#include "input/DiMouseThread.h"
#include "TestWaits.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

// The system-mouse thread with a fake source: what reaches the three
// managers, and how it starts and stops.
class TestDiMouseThread : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        fx.reset(new InputEngineFixture);
        cursor.reset(new FakeCursorController);
        fx->host.overlayCorner = QPoint(100, 50);
    }
    void cleanup()
    {
        // Torn down in the reverse order of init(), so the cursor goes while the fixture still
        // exists.
        cursor.reset();
        fx.reset();
    }

    void movesReachTheActiveManagersOnly();
    void nothingBeforeTheInputIsReady();
    void stopsWithinOneWait();

private:
    std::unique_ptr<InputEngineFixture> fx;
    std::unique_ptr<FakeCursorController> cursor;
};

void TestDiMouseThread::movesReachTheActiveManagersOnly()
{
    FakeRelativeMouseSource source;
    DiMouseThread thread(&source);
    // Moves carry screen positions; this corner is subtracted to get overlay positions.
    thread.setOverlayCorner(QPoint(100, 50));
    thread.setInputReady(true);
    QSignalSpy shotMoves(ShotTouchMgr::getInstance(), &ShotTouchMgr::sigMoveShotView);
    QSignalSpy sightMoves(MobaAidTouchMgr::getInstance(), &MobaAidTouchMgr::sigMove);
    QSignalSpy lookMoves(ObserveTouchMgr::getInstance(), &ObserveTouchMgr::sigMove);
    thread.start();

    // Nobody wants the mouse: nothing is emitted.
    source.emitMove(QPoint(300, 300), 5, 5);
    ShotTouchMgr::getInstance()->setAimKey(Qt::Key_Q, QPointF(500, 500), 1, 1);
    // The second wait shows that the first move was taken and dealt with. Only then are the keys
    // pressed; pressing them earlier could let that move reach an active manager.
    QTRY_COMPARE(source.waits.load(), 2);
    QVERIFY(ShotTouchMgr::getInstance()->keyPress(Qt::Key_Q, false));
    MobaAidTouchMgr::getInstance()->setSightKey(Qt::Key_E, QPointF(200, 200));
    QVERIFY(MobaAidTouchMgr::getInstance()->keyPress(Qt::Key_E, false));

    source.emitMove(QPoint(400, 250), 0, 0); // no movement: dropped
    source.emitMove(QPoint(400, 250), 3, -2);
    QTRY_COMPARE(shotMoves.count(), 1);
    // 400 - 100 = 300 and 250 - 50 = 200; the distances 3 and -2 pass through unchanged.
    QCOMPARE(shotMoves.at(0).at(0).toPoint(), QPoint(300, 200));
    QCOMPARE(shotMoves.at(0).at(1).toInt(), 3);
    QCOMPARE(shotMoves.at(0).at(2).toInt(), -2);
    QTRY_COMPARE(sightMoves.count(), 1);
    // The view manager was never activated, so the same move must not reach it.
    QCOMPARE(lookMoves.count(), 0);
    // Queued to the managers on this thread: the sight finger follows.
    QTRY_COMPARE(fx->input->keyPoints(kSourceMobaSight).value(0), QPointF(203, 198));
    thread.stop();
    QVERIFY(thread.isFinished());
}

void TestDiMouseThread::nothingBeforeTheInputIsReady()
{
    FakeRelativeMouseSource source;
    DiMouseThread thread(&source);
    thread.setWaitIntervals(20, 2000);
    thread.start();
    QTRY_VERIFY(source.opened.load());
    QTest::qWait(100);
    // The source is already open at this point; only waiting for moves is held back until the flag
    // is set.
    QCOMPARE(source.waits.load(), 0);
    thread.setInputReady(true);
    QTRY_VERIFY(source.waits.load() > 0);
}

void TestDiMouseThread::stopsWithinOneWait()
{
    FakeRelativeMouseSource source;
    DiMouseThread thread(&source);
    thread.setInputReady(true);
    thread.start();
    QTRY_VERIFY(source.waits.load() > 0);
    QElapsedTimer clock;
    clock.start();
    thread.stop();
    // stop() returns only after the thread has ended, so no extra wait is needed.
    QVERIFY(thread.isFinished());
    QVERIFY(clock.elapsed() < 1000);

    // Stopped before it was ready, and with a source that cannot open.
    FakeRelativeMouseSource idle;
    DiMouseThread waiting(&idle);
    waiting.start();
    QTRY_VERIFY(idle.opened.load());
    // This thread never gets the ready flag, so stopping has to end the wait for readiness as
    // well.
    waiting.stop();
    QVERIFY(waiting.isFinished());
    FakeRelativeMouseSource broken;
    broken.openResult = false;
    DiMouseThread failing(&broken);
    failing.setInputReady(true);
    failing.start();
    // Nobody calls stop() here: when opening fails, the thread ends by itself without a single
    // wait for moves.
    QVERIFY(failing.wait(TestWaits::reply));
    QCOMPARE(broken.waits.load(), 0);
}

QTEST_MAIN(TestDiMouseThread)
#include "tst_dimousethread.moc"
