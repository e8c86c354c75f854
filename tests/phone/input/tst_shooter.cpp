#include "FakeCursorController.h"
#include "FakeKeymapStore.h"
#include "InputTestFixture.h"
#include "keymap/MobaConfigCache.h"

#include <QtTest>

namespace {
const QString kPlain = QStringLiteral("com.example.game");
const QString kCurved = QStringLiteral("com.example.curved");
const QString kEdged = QStringLiteral("com.example.edged");
const QString kArena = QStringLiteral("com.example.arena");
const QString kRepairing = QStringLiteral("com.example.repairing");
const QPoint kCorner(100, 50);
const QPointF kAimPoint(700, 500);

ShotTouchMgr *shot()
{
    return ShotTouchMgr::getInstance();
}
ObserveTouchMgr *observe()
{
    return ObserveTouchMgr::getInstance();
}
MobaAidTouchMgr *aid()
{
    return MobaAidTouchMgr::getInstance();
}
} // namespace

// The overlay is 1600 by 900 at (100, 50) on the screen; without a phone
// record the phone is as large, so phone and overlay pixels are the same.
class TestShooter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        store.tchsAlgorithm.insert(kCurved, {{1, 1 | 2}});
        ShootExtras edged;
        edged.shootViewDelay = 300;
        edged.shootViewRepair = 2;
        edged.shootViewEdgeEx = QStringLiteral("10:20:30:40");
        store.readOnlyFields.insert(kEdged, edged);
        ShootExtras repairing;
        repairing.shootViewRepair = 2;
        store.readOnlyFields.insert(kRepairing, repairing);
        store.mobaConfigs.insert(kArena, MobaConfig());
        KeymapStore::setCurrent(&store);
        MobaConfigCache::instance()->setMappedPackage(kArena, kArena);
    }
    void init()
    {
        fx.reset(new InputEngineFixture);
        cursor.reset(new FakeCursorController);
        fx->host.width = 1600;
        fx->host.height = 900;
        fx->host.overlayCorner = kCorner;
        fx->host.app = kPlain;
        shot()->setMouseMoveMode(false);
    }
    void cleanup()
    {
        cursor.reset();
        fx.reset();
    }

    void sensitivities_data();
    void sensitivities();
    void curve_data();
    void curve();
    void viewRect_data();
    void viewRect();
    void aimKeyTogglesOnceAndHidesTheCursor();
    void movesDragTheViewFinger();
    void cursorNearTheEdgeIsPutBack();
    void leavingTheViewRectComesBackAfterTheDelay();
    void rapidBackAndForthRepairsTheView();
    void hiddenWindowTakesNoShootingMode();
    void fireButtonTapsOnlyInShootingMode();

    void shortLookPutsNoFingerAndResumesShooting();
    void lookDragsAndRecentresOutsideTheView();
    void arenaLookStartsOnTheMapView();
    void mapKeyTapsTwice();
    void sightDraggedStaysDown();

private:
    void aimAt(const QString &app, float s = 1, float v = 1)
    {
        fx->host.app = app;
        shot()->setReloadPending(true);
        shot()->setAimKey(Qt::Key_Q, kAimPoint, s, v);
    }
    QString finger(int source) const
    {
        const QList<QPointF> p = fx->input->keyPoints(source);
        return p.isEmpty() ? QStringLiteral("up")
                           : QString("%1,%2").arg(p.first().x(), 0, 'f', 1).arg(p.first().y(), 0, 'f', 1);
    }
    void enterShooting()
    {
        QVERIFY(shot()->keyPress(Qt::Key_Q, false));
        QVERIFY(shot()->isShotMode());
    }

    FakeKeymapStore store;
    std::unique_ptr<InputEngineFixture> fx;
    std::unique_ptr<FakeCursorController> cursor;
};

void TestShooter::sensitivities_data()
{
    QTest::addColumn<float>("s");
    QTest::addColumn<float>("stored");
    QTest::newRow("one") << 1.0f << 0.6f;
    QTest::newRow("zero") << 0.0f << 0.1f;
    QTest::newRow("half") << 0.5f << 0.225f;
}

void TestShooter::sensitivities()
{
    QFETCH(float, s);
    QFETCH(float, stored);
    aimAt(kPlain, s, 1 - s);
    QCOMPARE(shot()->sensitivityX(), stored);
    QCOMPARE(shot()->sensitivityY(), (float((1 - s) * (1 - s)) + 0.2f) / 2);
    // The view finger goes down right of and above the point by the offset.
    QCOMPARE(shot()->viewCentre(), kAimPoint + QPointF(65, -65));
}

void TestShooter::curve_data()
{
    QTest::addColumn<QString>("app");
    QTest::addColumn<double>("moved");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // With the curve, short drags pass unchanged and long ones are compressed.
    QTest::newRow("curve, 100") << kCurved << 100.0 << 60.0 << 75.0;
    QTest::newRow("curve, 1000") << kCurved << 1000.0 << 0.6 * 0.6 * 31.35 * std::pow(1000.0, 0.535) << 750.0;
    QTest::newRow("curve, -1000") << kCurved << -1000.0 << -0.6 * 0.6 * 31.35 * std::pow(1000.0, 0.535) << -750.0;
    QTest::newRow("straight, 1000") << kPlain << 1000.0 << 600.0 << 600.0;
}

void TestShooter::curve()
{
    QFETCH(QString, app);
    QFETCH(double, moved);
    QFETCH(double, x);
    QFETCH(double, y);
    aimAt(app);
    QVERIFY(qAbs(shot()->curveX(moved) - x) < 0.01);
    QVERIFY(qAbs(shot()->curveY(moved) - y) < 0.01);
    if (app == kCurved && moved == 1000.0)
        QVERIFY(qAbs(shot()->curveX(moved) / 0.6 - 757) < 1);
}

void TestShooter::viewRect_data()
{
    QTest::addColumn<QString>("app");
    QTest::addColumn<int>("margin");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("default margins") << kPlain << 0 << QPoint() << QRect(QPoint(12, 12), QPoint(1588, 888));
    // m1 = 10 % of 1600, m2 = 20 % of 900, m3 = 30 % of 1600, m4 = 40 % of 900.
    QTest::newRow("game margins") << kEdged << 4 << QPoint(10, 20)
                                  << QRect(QPoint(360 + 6, 160 + 6), QPoint(1600 - 180 - 6, 900 - 480 - 6))
                                         .translated(10, 20);
}

void TestShooter::viewRect()
{
    QFETCH(QString, app);
    QFETCH(int, margin);
    QFETCH(QPoint, origin);
    QFETCH(QRect, rect);
    fx->host.margin = margin;
    fx->host.origin = origin;
    aimAt(app);
    QCOMPARE(shot()->viewRect(), rect);
}

void TestShooter::aimKeyTogglesOnceAndHidesTheCursor()
{
    aimAt(kPlain);
    enterShooting();
    QVERIFY(shot()->keyPress(Qt::Key_Q, true));
    QVERIFY(shot()->keyRelease(Qt::Key_Q));
    QVERIFY(shot()->isShotMode());
    QCOMPARE(finger(kSourceShotView), QString("765.0,435.0"));
    QCOMPARE(cursor->warps.last(), kCorner + QPoint(800 + 20, 450));
    QCOMPARE(cursorClipReasons() & ClipReasonShot, unsigned(ClipReasonShot));
    QVERIFY(fx->host.blankCursor);
    QVERIFY(!fx->host.mouseTracking);

    QVERIFY(shot()->keyPress(Qt::Key_Q, false));
    QVERIFY(!shot()->isShotMode());
    QCOMPARE(finger(kSourceShotView), QString("up"));
    QCOMPARE(cursorClipReasons() & ClipReasonShot, 0u);
    QVERIFY(!fx->host.blankCursor);
    QVERIFY(fx->host.mouseTracking);
}

void TestShooter::movesDragTheViewFinger()
{
    aimAt(kPlain);
    enterShooting();
    const QPoint start(820, 450);
    shot()->handleMoveShotMode(start, 0, 0); // the baseline
    QCOMPARE(finger(kSourceShotView), QString("765.0,435.0"));
    shot()->handleMoveShotMode(start + QPoint(10, 5), 99, 99);
    shot()->handleMoveShotMode(start + QPoint(20, 10), 99, 99);
    QCOMPARE(finger(kSourceShotView), QString("777.0,441.0"));

    // The raw device movement instead of cursor differences.
    shot()->setMouseMoveMode(true);
    shot()->handleMoveShotMode(start + QPoint(20, 10), 10, -10);
    QCOMPARE(finger(kSourceShotView), QString("783.0,435.0"));
}

void TestShooter::cursorNearTheEdgeIsPutBack()
{
    aimAt(kPlain);
    enterShooting();
    shot()->handleMoveShotMode(QPoint(820, 450), 0, 0);
    const int warps = cursor->warps.size();
    for (const QPoint &edge : {QPoint(10, 450), QPoint(1570, 450), QPoint(820, 10), QPoint(820, 890)}) {
        shot()->handleMoveShotMode(edge, 5, 5);
        QCOMPARE(cursor->warps.last(), kCorner + QPoint(820, 450));
        QCOMPARE(finger(kSourceShotView), QString("765.0,435.0"));
    }
    QCOMPARE(cursor->warps.size(), warps + 4);
}

void TestShooter::leavingTheViewRectComesBackAfterTheDelay()
{
    aimAt(kEdged);
    enterShooting();
    shot()->handleMoveShotMode(QPoint(820, 450), 0, 0);
    // 0.6 × 500 = 300 to the right: past the right edge at 1414.
    shot()->handleMoveShotMode(QPoint(1320, 450), 0, 0);
    QVERIFY(!shot()->isShotMode());
    QVERIFY(shot()->isEnterPending());
    QCOMPARE(finger(kSourceShotView), QString("up"));
    QVERIFY(shot()->isEnterTimerActive());
    // A short leave keeps the cursor hidden and clipped.
    QVERIFY(fx->host.blankCursor);
    shot()->timerEnterShot();
    QVERIFY(shot()->isShotMode());
    QCOMPARE(finger(kSourceShotView), QString("765.0,435.0"));
}

void TestShooter::rapidBackAndForthRepairsTheView()
{
    fx->host.navigation = 2;
    aimAt(kRepairing);
    enterShooting();
    QCOMPARE(shot()->repairCount(), 2);
    shot()->handleMoveShotMode(QPoint(820, 450), 0, 0);
    for (int x : {830, 840, 830, 840, 830}) // opens the window, then three changes
        shot()->handleMoveShotMode(QPoint(x, 450), 0, 0);
    QVERIFY(shot()->isRepairTimerActive());
    shot()->timerRepairView();
    QVERIFY(!shot()->isShotMode());
    QVERIFY(shot()->isEnterTimerActive());

    // Steady movement one way repairs nothing.
    shot()->timerEnterShot();
    shot()->handleMoveShotMode(QPoint(820, 450), 0, 0);
    for (int x : {830, 840, 850, 860})
        shot()->handleMoveShotMode(QPoint(x, 450), 0, 0);
    shot()->timerRepairView();
    QVERIFY(shot()->isShotMode());
}

void TestShooter::hiddenWindowTakesNoShootingMode()
{
    aimAt(kPlain);
    fx->host.visible = false;
    QVERIFY(shot()->keyPress(Qt::Key_Q, false));
    QVERIFY(!shot()->isShotMode());
    QVERIFY(fx->host.lines.isEmpty());
    QVERIFY(cursor->warps.isEmpty());
}

void TestShooter::fireButtonTapsOnlyInShootingMode()
{
    aimAt(kPlain);
    shot()->setFirePos(QPointF(1400, 700));
    QMouseEvent down = mouseEvent(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    QMouseEvent up = mouseEvent(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    QVERIFY(!shot()->mousePress(&down));
    enterShooting();
    QVERIFY(shot()->mousePress(&down));
    QCOMPARE(finger(kSourceShotFire), QString("1400.0,700.0"));
    QVERIFY(shot()->mouseRelease(&up));
    QCOMPARE(finger(kSourceShotFire), QString("up"));
    QCOMPARE(finger(kSourceShotView), QString("765.0,435.0"));
}

void TestShooter::shortLookPutsNoFingerAndResumesShooting()
{
    aimAt(kPlain);
    observe()->setKey(Qt::Key_Alt, QPointF(300, 300));
    enterShooting();
    fx->host.lines.clear();
    fx->keys.set(Qt::Key_Alt, true);
    QVERIFY(observe()->keyPress(Qt::Key_Alt, false));
    QVERIFY(!shot()->isShotMode());
    QVERIFY(observe()->isPressTimerActive());
    fx->keys.set(Qt::Key_Alt, false);
    QVERIFY(observe()->keyRelease(Qt::Key_Alt));
    QVERIFY(!observe()->isLooking());
    QCOMPARE(finger(kSourceObserve), QString("up"));
    QVERIFY(shot()->isEnterTimerActive());
    shot()->timerEnterShot();
    QVERIFY(shot()->isShotMode());
}

void TestShooter::lookDragsAndRecentresOutsideTheView()
{
    aimAt(kPlain); // sensitivity 0.6
    observe()->setKey(Qt::Key_Alt, QPointF(300, 300));
    enterShooting();
    fx->keys.set(Qt::Key_Alt, true);
    QVERIFY(observe()->keyPress(Qt::Key_Alt, false));
    observe()->timerPress();
    QVERIFY(observe()->isLooking());
    QCOMPARE(cursorClipReasons() & ClipReasonObserve, unsigned(ClipReasonObserve));
    QCOMPARE(cursor->warps.last(), kCorner + QPoint(800, 450));
    QCOMPARE(finger(kSourceObserve), QString("300.0,300.0"));

    observe()->handleMove(QPoint(800, 450), 10, 10); // only starts the drag
    QCOMPARE(finger(kSourceObserve), QString("300.0,300.0"));
    observe()->handleMove(QPoint(810, 460), 10, 20);
    QCOMPARE(finger(kSourceObserve), QString("306.0,312.0"));
    // Outside the view rectangle: the cursor goes back and the next movement
    // only starts again.
    observe()->handleMove(QPoint(5, 460), 10, 20);
    QCOMPARE(cursor->warps.last(), kCorner + QPoint(800, 450));
    observe()->handleMove(QPoint(800, 450), 10, 20);
    QCOMPARE(finger(kSourceObserve), QString("306.0,312.0"));
    // Nothing once the key is up.
    fx->keys.set(Qt::Key_Alt, false);
    observe()->handleMove(QPoint(800, 450), 10, 20);
    QCOMPARE(finger(kSourceObserve), QString("306.0,312.0"));

    QVERIFY(observe()->keyRelease(Qt::Key_Alt));
    QCOMPARE(finger(kSourceObserve), QString("up"));
    QCOMPARE(cursorClipReasons() & ClipReasonObserve, 0u);
    QVERIFY(shot()->isEnterTimerActive());
}

void TestShooter::arenaLookStartsOnTheMapView()
{
    fx->host.app = kArena;
    fx->host.origin = QPoint(10, 20);
    observe()->setKey(Qt::Key_Alt, QPointF(300, 300));
    QVERIFY(observe()->keyPress(Qt::Key_Alt, false));
    observe()->timerPress();
    // (W - H × 0.5 + ox, H × 0.44 + oy)
    QCOMPARE(finger(kSourceObserve), QString("1160.0,416.0"));
    // Without a view centre the movement is taken one to one.
    fx->keys.set(Qt::Key_Alt, true);
    observe()->handleMove(QPoint(800, 450), 1, 1);
    observe()->handleMove(QPoint(800, 450), -7, 3);
    QCOMPARE(finger(kSourceObserve), QString("1153.0,419.0"));
    observe()->releaseLook();
}

void TestShooter::mapKeyTapsTwice()
{
    fx->host.app = kArena;
    fx->host.origin = QPoint(10, 20);
    aid()->setMapKey(Qt::Key_M, QPointF(100, 120));
    aid()->setScoreKey(Qt::Key_Tab, QPointF(40, 40));
    QVERIFY(aid()->keyPress(Qt::Key_M, false));
    QVERIFY(aid()->keyPress(Qt::Key_M, true));
    QVERIFY(aid()->keyRelease(Qt::Key_M));
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:100:120:0\nMULTI2:1:0:-1:-1:-1:2\n"
                                              "MULTI2:1:0:0:810:470:0\nMULTI2:1:0:-1:-1:-1:2\n"));
    QVERIFY(aid()->keyPress(Qt::Key_Tab, false));
    QVERIFY(aid()->keyRelease(Qt::Key_Tab));
    // The release taps (W - H × 0.068 + ox, H × 0.158 + oy).
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:40:40:0\nMULTI2:1:0:-1:-1:-1:2\n"
                                              "MULTI2:1:0:0:1548:162:0\nMULTI2:1:0:-1:-1:-1:2\n"));
}

void TestShooter::sightDraggedStaysDown()
{
    fx->host.app = kArena;
    aid()->setSightKey(Qt::Key_E, QPointF(500, 500));
    cursor->setPosition(kCorner + QPoint(600, 300));
    QVERIFY(aid()->keyPress(Qt::Key_E, false));
    QVERIFY(aid()->isSightActive());
    QCOMPARE(cursorClipReasons() & ClipReasonObserve, unsigned(ClipReasonObserve));
    aid()->handleMove(4, -2);
    aid()->handleMove(4, -2);
    QCOMPARE(finger(kSourceMobaSight), QString("508.0,496.0"));
    cursor->setPosition(kCorner + QPoint(604, 300));
    QVERIFY(aid()->keyRelease(Qt::Key_E));
    QVERIFY(!aid()->isSightActive());
    QCOMPARE(finger(kSourceMobaSight), QString("508.0,496.0"));
    QCOMPARE(cursorClipReasons() & ClipReasonObserve, 0u);

    // A press and release without moving lifts it.
    QVERIFY(aid()->keyPress(Qt::Key_E, false));
    QCOMPARE(finger(kSourceMobaSight), QString("508.0,496.0"));
    QVERIFY(aid()->keyRelease(Qt::Key_E));
    QCOMPARE(finger(kSourceMobaSight), QString("up"));

    // Dragged, but the cursor came back within 3 pixels: lifted too.
    QVERIFY(aid()->keyPress(Qt::Key_E, false));
    aid()->handleMove(4, 0);
    cursor->setPosition(kCorner + QPoint(607, 302));
    QVERIFY(aid()->keyRelease(Qt::Key_E));
    QCOMPARE(finger(kSourceMobaSight), QString("up"));
}

QTEST_GUILESS_MAIN(TestShooter)
#include "tst_shooter.moc"
