#include "FakeCursorController.h"
#include "FakeKeymapStore.h"
#include "InputTestFixture.h"
#include "keymap/MobaConfigCache.h"

#include <QtTest>

namespace {
const QString kArenaApp = QStringLiteral("com.example.arena");
const QPointF kCentre(500, 500);

QString text(const QPointF &p)
{
    return QString("%1,%2").arg(p.x(), 0, 'f', 2).arg(p.y(), 0, 'f', 2);
}
} // namespace

class TestRocker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        store.mobaConfigs.insert(kArenaApp, MobaConfig());
        store.tchsAlgorithm.insert("com.example.late", {{3, 1}});
        KeymapStore::setCurrent(&store);
        MobaConfigCache::instance()->setMappedPackage(kArenaApp, kArenaApp);
    }
    void init()
    {
        fx.reset(new InputEngineFixture);
        MoveTouchMgr::getInstance()->setReloadPending(true);
    }
    void cleanup() { fx.reset(); }

    void forwardKeyStartsUpAndWalks();
    void directionKeys_data();
    void directionKeys();
    void keyDuringStartUpChangesTheTarget();
    void releasingAllKeysLifts();
    void mouseWalkLiftsAfterItsTime();
    void lockedMouseWalkStaysUntilStopKey();
    void secondClickDuringStartUpKeepsTheTarget();
    void followersWalkTowardsTheCursor();

private:
    MoveTouchMgr *rocker() { return MoveTouchMgr::getInstance(); }
    void configureKeys(int mode = 0)
    {
        rocker()->setWasdMode(mode);
        rocker()->setDirectionKey(0, Qt::Key_W);
        rocker()->setDirectionKey(1, Qt::Key_S);
        rocker()->setDirectionKey(2, Qt::Key_A);
        rocker()->setDirectionKey(3, Qt::Key_D);
        rocker()->setRocker(kCentre, 100);
    }
    QString finger() const
    {
        const QList<QPointF> p = fx->input->keyPoints(kSourceMove);
        return p.isEmpty() ? QStringLiteral("up") : text(p.first());
    }
    // Runs the start-up and walk ticks to their end; every finger position.
    QStringList drive()
    {
        QStringList seen;
        for (int i = 0; i < 3 && rocker()->isAdjusting(); ++i) {
            rocker()->timerAdjustNaviPos();
            seen << finger();
        }
        for (int i = 0; i < 9; ++i) {
            rocker()->timerUpdateNaviPos();
            seen << finger();
        }
        return seen;
    }
    void press(int key)
    {
        fx->keys.set(key, true);
        QVERIFY(rocker()->keyPress(key, false));
    }
    void release(int key)
    {
        fx->keys.set(key, false);
        QVERIFY(rocker()->keyRelease(key));
    }
    void click(const QPointF &at, QEvent::Type type = QEvent::MouseButtonPress)
    {
        QMouseEvent e = mouseEvent(type, Qt::RightButton,
                                   type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, at);
        QVERIFY(type == QEvent::MouseButtonPress ? rocker()->mousePress(&e) : rocker()->mouseRelease(&e));
    }
    void mouseNavigation()
    {
        // Hero at (500, 5417): the arena default puts it at 0.5 and 0.5417.
        fx->host.navigation = 1;
        fx->host.height = 10000;
        rocker()->setRocker(kCentre, 130);
        rocker()->setAutoMoveDistance(1.5f);
        QCOMPARE(rocker()->inputKindMask(), int(kInputMouseButton));
    }

    FakeKeymapStore store;
    std::unique_ptr<InputEngineFixture> fx;
};

void TestRocker::forwardKeyStartsUpAndWalks()
{
    configureKeys();
    press(Qt::Key_W);
    QVERIFY(rocker()->isAdjusting());
    const QStringList seen = drive();
    const QStringList expected = {"499.00,499.00", "500.00,495.00", "500.00,490.00",
                                  // seven ticks, the last exactly on the target
                                  "500.00,477.14", "500.00,464.29", "500.00,451.43", "500.00,438.57",
                                  "500.00,425.71", "500.00,412.86", "500.00,400.00",
                                  // 50 ms later one pixel up and left
                                  "499.00,399.00", "499.00,399.00"};
    QCOMPARE(seen, expected);
}

void TestRocker::directionKeys_data()
{
    QTest::addColumn<QString>("app");
    QTest::addColumn<QList<int>>("held");
    QTest::addColumn<QPointF>("offset");
    QTest::newRow("forward") << "com.example.game" << QList<int>{Qt::Key_W} << QPointF(0, -100);
    QTest::newRow("forward and right") << "com.example.game" << QList<int>{Qt::Key_W, Qt::Key_D}
                                       << QPointF(70.71, -70.71);
    // The arena games' rocker follows the diagonal (54, 80).
    QTest::newRow("arena diagonal") << kArenaApp << QList<int>{Qt::Key_W, Qt::Key_D}
                                    << QPointF(100 * 54 / 96.51942809610924, -100 * 80 / 96.51942809610924);
    QTest::newRow("back and left") << "com.example.game" << QList<int>{Qt::Key_S, Qt::Key_A}
                                   << QPointF(-70.71, 70.71);
    // Opposite keys cancel; the key pressed last decides.
    QTest::newRow("forward then back") << "com.example.game" << QList<int>{Qt::Key_W, Qt::Key_S}
                                       << QPointF(0, 100);
    QTest::newRow("left then right") << "com.example.game" << QList<int>{Qt::Key_A, Qt::Key_D}
                                     << QPointF(100, 0);
}

void TestRocker::directionKeys()
{
    QFETCH(QString, app);
    QFETCH(QList<int>, held);
    QFETCH(QPointF, offset);
    fx->host.app = app;
    configureKeys();
    for (int key : held)
        press(key);
    const QStringList seen = drive();
    QCOMPARE(seen.at(seen.size() - 3), text(kCentre + offset));
    QCOMPARE(seen.last(), text(kCentre + offset - QPointF(1, 1)));
}

void TestRocker::keyDuringStartUpChangesTheTarget()
{
    configureKeys();
    press(Qt::Key_W);
    rocker()->timerAdjustNaviPos();
    press(Qt::Key_S);
    release(Qt::Key_S);
    // Forward alone again after the back key came and went.
    press(Qt::Key_D);
    const QStringList seen = drive();
    QCOMPARE(seen.last(), text(kCentre + QPointF(70.71, -70.71) - QPointF(1, 1)));
}

void TestRocker::releasingAllKeysLifts()
{
    configureKeys();
    press(Qt::Key_W);
    drive();
    fx->host.lines.clear();
    release(Qt::Key_W);
    QCOMPARE(finger(), QString("up"));
    QVERIFY(fx->host.takeLines().endsWith(":2\n"));
    QVERIFY(rocker()->isAdjusting() == false);
}

void TestRocker::mouseWalkLiftsAfterItsTime()
{
    mouseNavigation();
    click(QPointF(700, 5417));
    QVERIFY(rocker()->isMoving());
    const QStringList seen = drive();
    QCOMPARE(seen.at(seen.size() - 3), text(kCentre + QPointF(130, 0)));
    click(QPointF(700, 5417), QEvent::MouseButtonRelease);
    QVERIFY(rocker()->isStopTimerActive());
    QCOMPARE(rocker()->stopInterval(), 300);
    rocker()->timerStopNaviPos();
    QCOMPARE(finger(), QString("up"));
    QVERIFY(!rocker()->isMoving());
}

void TestRocker::lockedMouseWalkStaysUntilStopKey()
{
    mouseNavigation();
    rocker()->setStopMoveKey(Qt::Key_X);
    rocker()->setLockMoveKey(Qt::Key_L);
    click(QPointF(700, 5417));
    drive();
    QVERIFY(rocker()->keyPress(Qt::Key_L, false));
    QVERIFY(rocker()->isLocked());
    click(QPointF(700, 5417), QEvent::MouseButtonRelease);
    QVERIFY(!rocker()->isStopTimerActive());
    QVERIFY(finger() != "up");
    QVERIFY(rocker()->keyPress(Qt::Key_X, false));
    QCOMPARE(finger(), QString("up"));
    // Keys are not walked in mouse-navigation mode.
    QVERIFY(!rocker()->keyPress(Qt::Key_W, false));
}

void TestRocker::secondClickDuringStartUpKeepsTheTarget()
{
    mouseNavigation();
    click(QPointF(700, 5417));
    rocker()->timerAdjustNaviPos();
    click(QPointF(600, 5417));
    const QStringList seen = drive();
    QCOMPARE(seen.at(seen.size() - 3), text(kCentre + QPointF(130, 0)));
    click(QPointF(600, 5417), QEvent::MouseButtonRelease);
    // The walk time comes from the second click: 100 px at 1.5 ms each.
    QCOMPARE(rocker()->stopInterval(), 150);
}

void TestRocker::followersWalkTowardsTheCursor()
{
    FakeCursorController cursor;
    fx->host.height = 10000;
    configureKeys();
    rocker()->setMoveByMouse(true, 7);
    // Only when the finger is already down.
    QCOMPARE(finger(), QString("up"));
    QMouseEvent move(QEvent::MouseMove, QPointF(600, 5417), QPointF(600, 5417), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QVERIFY(rocker()->mouseMove(&move));
    drive();
    QCOMPARE(finger(), text(kCentre + QPointF(100, 0) - QPointF(1, 1)));
    rocker()->setMoveByMouse(false, 7);
    QCOMPARE(finger(), QString("up"));
}

QTEST_GUILESS_MAIN(TestRocker)
#include "tst_rocker.moc"
