#include "InputTestFixture.h"

#include "config/VMInfo.h"
#include "input/RepeatThread.h"

#include <QThreadPool>
#include <QtTest>

class TestRepeatGps : public QObject
{
    Q_OBJECT

private slots:
    void init() { fx.reset(new InputEngineFixture); }
    void cleanup()
    {
        QThreadPool::globalInstance()->waitForDone();
        fx.reset();
    }

    void repeatIntervalFollowsTheRate();
    void heldRepeatKeyTapsUntilReleased();
    void repeatOnTheWheelNeverTaps();
    void repeatWithoutPointOrWhileSkillBusyTouchesNothing();
    void stopAllEndsEveryRepeat();
    void recordKeysAreConsumedOnly();
    void cooperateKeyTapsBothPoints();
    void cooperateQuickReleaseLiftsEarly();
    void gpsDisplacement_data();
    void gpsDisplacement();
    void gpsNorthDriftsAndSends();
    void gpsStopsWhenNoKeyIsHeld();

private:
    std::unique_ptr<InputEngineFixture> fx;
};

void TestRepeatGps::repeatIntervalFollowsTheRate()
{
    QCOMPARE(RepeatTouchMgr::intervalForRate(5), 200);
    QCOMPARE(RepeatTouchMgr::intervalForRate(3), 334);
    QCOMPARE(RepeatTouchMgr::intervalForRate(100), 10);
}

void TestRepeatGps::heldRepeatKeyTapsUntilReleased()
{
    RepeatTouchMgr *repeat = RepeatTouchMgr::getInstance();
    repeat->setKey(Qt::Key_R, QPointF(30, 40), 100);
    fx->keys.set(Qt::Key_R, true);
    QVERIFY(repeat->keyPress(Qt::Key_R, false));
    RepeatThread *thread = repeat->thread(Qt::Key_R);
    QVERIFY(thread);
    QCOMPARE(thread->interval(), 10);
    // A press while the thread runs keeps it.
    QVERIFY(repeat->keyPress(Qt::Key_R, false));
    QCOMPARE(repeat->thread(Qt::Key_R), thread);
    QTRY_VERIFY(fx->host.lines.size() >= 4);
    QVERIFY(repeat->keyRelease(Qt::Key_R));
    fx->keys.set(Qt::Key_R, false);
    QTRY_VERIFY(!repeat->thread(Qt::Key_R));
    QTRY_COMPARE(fx->host.lines.size() % 2, 0);
    for (int i = 0; i < fx->host.lines.size(); ++i)
        QCOMPARE(fx->host.lines.at(i), QByteArray(i % 2 ? "MULTI2:1:0:-1:-1:-1:2\n" : "MULTI2:1:0:0:30:40:0\n"));
}

void TestRepeatGps::repeatOnTheWheelNeverTaps()
{
    RepeatTouchMgr *repeat = RepeatTouchMgr::getInstance();
    repeat->setKey(kKeyWheelUp, QPointF(30, 40), 100);
    QWheelEvent up = wheelEvent(120);
    QVERIFY(repeat->wheel(&up));
    QTRY_VERIFY(!repeat->thread(kKeyWheelUp));
    QCoreApplication::processEvents();
    QVERIFY(fx->host.lines.isEmpty());
}

void TestRepeatGps::repeatWithoutPointOrWhileSkillBusyTouchesNothing()
{
    RepeatTouchMgr *repeat = RepeatTouchMgr::getInstance();
    repeat->setKey(Qt::Key_Z, QPointF(0, 0), 100);
    repeat->setKey(kKeyMouseRight, QPointF(9, 9), 100);
    repeat->setSkillBusy(true);
    fx->keys.set(Qt::Key_Z, true);
    fx->keys.set(kKeyMouseRight, true);
    QVERIFY(repeat->keyPress(Qt::Key_Z, false));
    QMouseEvent right = mouseEvent(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    QVERIFY(repeat->mousePress(&right));
    QVERIFY(repeat->thread(kKeyMouseRight)->isPaused());
    QTest::qWait(60);
    QVERIFY(fx->host.lines.isEmpty());

    repeat->setSkillBusy(false);
    QTRY_VERIFY(!fx->host.lines.isEmpty());
    QVERIFY(fx->host.lines.first().contains(":9:9:0"));
    fx->keys.set(Qt::Key_Z, false);
    fx->keys.set(kKeyMouseRight, false);
    QTRY_VERIFY(!repeat->thread(Qt::Key_Z) && !repeat->thread(kKeyMouseRight));
}

void TestRepeatGps::stopAllEndsEveryRepeat()
{
    RepeatTouchMgr *repeat = RepeatTouchMgr::getInstance();
    repeat->setKey(Qt::Key_R, QPointF(30, 40), 100);
    fx->keys.set(Qt::Key_R, true);
    QVERIFY(repeat->keyPress(Qt::Key_R, false));
    QPointer<RepeatThread> thread = repeat->thread(Qt::Key_R);
    repeat->stopAll();
    QVERIFY(thread->isFinished());
    QTRY_VERIFY(!repeat->thread(Qt::Key_R));
    QTRY_VERIFY(thread.isNull());
    // The key is still down: a new press starts a new thread.
    QVERIFY(repeat->keyPress(Qt::Key_R, false));
    QVERIFY(repeat->thread(Qt::Key_R));
    fx->keys.set(Qt::Key_R, false);
    QTRY_VERIFY(!repeat->thread(Qt::Key_R));
}

void TestRepeatGps::recordKeysAreConsumedOnly()
{
    RecordTouchMgr *record = RecordTouchMgr::getInstance();
    QVERIFY(!record->keyPress(Qt::Key_P, false));
    record->setScript(Qt::Key_P, "2026-12-14 06:00:00");
    record->setScript(kKeyWheelDown, "wheel");
    QVERIFY(record->keyPress(Qt::Key_P, false));
    QVERIFY(record->keyRelease(Qt::Key_P));
    QVERIFY(!record->isMapped(Qt::Key_P));
    QWheelEvent down = wheelEvent(-120);
    QVERIFY(record->wheel(&down));
    QKeyEvent press = keyEvent(QEvent::KeyPress, Qt::Key_P);
    QVERIFY(DevInput::dispatchKeyPress(&press));
    QVERIFY(fx->host.lines.isEmpty());
    record->stopPlaying();
    QVERIFY(!record->isPlaying());
}

void TestRepeatGps::cooperateKeyTapsBothPoints()
{
    CooperateTouchMgr *coop = CooperateTouchMgr::getInstance();
    coop->setKey(Qt::Key_C, QPoint(10, 10), QPoint(20, 20));
    QVERIFY(coop->keyPress(Qt::Key_C, false));
    QTRY_COMPARE(fx->host.lines.size(), 2);
    QVERIFY(coop->keyPress(Qt::Key_C, true));
    QVERIFY(coop->keyRelease(Qt::Key_C));
    QTRY_COMPARE(fx->host.lines.size(), 4);
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:10:10:0\nMULTI2:1:0:-1:-1:-1:2\n"
                                              "MULTI2:1:0:0:20:20:0\nMULTI2:1:0:-1:-1:-1:2\n"));
}

void TestRepeatGps::cooperateQuickReleaseLiftsEarly()
{
    CooperateTouchMgr *coop = CooperateTouchMgr::getInstance();
    coop->setKey(kKeyMouseMiddle, QPoint(10, 10), QPoint(20, 20));
    QMouseEvent press = mouseEvent(QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton);
    QMouseEvent release = mouseEvent(QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton);
    QVERIFY(coop->mousePress(&press));
    QVERIFY(coop->mouseRelease(&release));
    QTRY_COMPARE(fx->host.lines.size(), 3);
    QTest::qWait(30);
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:10:10:0\nMULTI2:1:0:0:20:20:1\n"
                                              "MULTI2:1:0:-1:-1:-1:2\n"));
}

void TestRepeatGps::gpsDisplacement_data()
{
    QTest::addColumn<int>("sum");
    QTest::addColumn<int>("units");
    QTest::newRow("100") << 100 << 17;
    QTest::newRow("67") << 67 << 0;
    QTest::newRow("50") << 50 << -8;
    QTest::newRow("-100") << -100 << -17;
    QTest::newRow("0") << 0 << 0;
}

void TestRepeatGps::gpsDisplacement()
{
    QFETCH(int, sum);
    QFETCH(int, units);
    QCOMPARE(GpsTouchMgr::displacement(sum), units);
}

void TestRepeatGps::gpsNorthDriftsAndSends()
{
    VMInfo info("abcdefgh", "127.0.0.1", 1, QString(), 1.0);
    info.gpsLatitude = 39.915f;
    info.gpsLongitude = 116.404f;
    QList<QPair<double, double>> sent;
    QMutex sentMutex;
    GpsTouchMgr *gps = GpsTouchMgr::getInstance();
    gps->setPositionSender([&](double latitude, double longitude) {
        QMutexLocker lock(&sentMutex);
        sent.append({latitude, longitude});
    });
    gps->setDirectionKey(3, Qt::Key_Up);
    gps->setDirectionKey(2, Qt::Key_Down);
    gps->setRange(100);
    fx->keys.set(Qt::Key_Up, true);

    QVERIFY(gps->keyPress(Qt::Key_Up, false));
    QVERIFY(gps->isMoving() && gps->isSending());
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(sent.size(), 1);
    QVERIFY(qAbs(sent.at(0).first - (39.915 + 0.00017)) < 1e-5);
    QVERIFY(qAbs(sent.at(0).second - 116.404) < 1e-5);
    // Consumed without a second start while moving.
    QVERIFY(gps->keyPress(Qt::Key_Down, false));
    QVERIFY(gps->keyRelease(Qt::Key_Down));

    for (int i = 0; i < 5; ++i)
        gps->timerUpdateGps();
    QCOMPARE(gps->pendingOffset(), QPointF(85, 0));
    gps->timerSendGpsToGuest();
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(sent.size(), 2);
    QVERIFY(qAbs(sent.at(1).first - (39.915 + 0.00017 + 0.00085)) < 1e-5);

    // North and south together: no drift, but the timers keep running.
    fx->keys.set(Qt::Key_Down, true);
    gps->timerUpdateGps();
    QCOMPARE(gps->pendingOffset(), QPointF(0, 0));
    QVERIFY(gps->isMoving());
    gps->setPositionSender(nullptr);
}

void TestRepeatGps::gpsStopsWhenNoKeyIsHeld()
{
    GpsTouchMgr *gps = GpsTouchMgr::getInstance();
    gps->setDirectionKey(0, Qt::Key_Right);
    gps->setRange(100);
    fx->keys.set(Qt::Key_Right, true);
    QVERIFY(gps->keyPress(Qt::Key_Right, false));
    fx->keys.set(Qt::Key_Right, false);
    gps->timerUpdateGps();
    QVERIFY(!gps->isMoving());
    QTRY_VERIFY(!gps->isSending());
    QVERIFY(gps->keyRelease(Qt::Key_Right));
    QVERIFY(fx->host.lines.isEmpty());
}

QTEST_GUILESS_MAIN(TestRepeatGps)
#include "tst_repeatgps.moc"
