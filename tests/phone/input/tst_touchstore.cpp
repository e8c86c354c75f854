/*
 * Follows touches from a source's points to the lines the phone gets. setKeyPoints() and
 * removeKeyPoints() change what DevInput stores under a source id; sendTouches() turns the
 * difference from the last frame into presses, moves and releases, for which MultiTouchManager
 * hands out slots and tracking ids. So a test edits the store, sends a frame and reads the host's
 * lines. A finger takes five fields there: slot, tracking id, x, y and an action of 0 for press, 1
 * for move or 2 for release. Key ids, the pinch and gravity are checked as well.
 */
#include "InputTestFixture.h"

#include "config/DevodGlobals.h"
#include "input/GravitySensor.h"

#include <QtTest>

class TestTouchStore : public QObject
{
    Q_OBJECT

private slots:
    void init() { fx.reset(new InputEngineFixture); }
    void cleanup() { fx.reset(); }

    void inputKindOfKeyIds_data();
    void inputKindOfKeyIds();
    void pointerKeyIds();
    void slotsAndTrackingIdsAreReused();
    void firstPointAtOriginIsARelease();
    void severalPointsBecomeSeveralFingers();
    void unchangedSourcesSendNothing();
    void oneFrameSendsPressMoveReleaseInOrder();
    void builderIgnoresMismatchedListsAndUnknownReleases();
    void fingersBeyondSixteenSlotsGetSlotMinusOne();
    void refusedPressStaysOffThePhoneUntilLifted();
    void lineMapsPositionsToThePhone();
    void pinchNearTheLeftEdgeIsShiftedRight();
    void releaseAllLiftsEverythingAndFreesTheCursor();
    void gravityFollowsRotation_data();
    void gravityFollowsRotation();

private:
    std::unique_ptr<InputEngineFixture> fx;
};

void TestTouchStore::inputKindOfKeyIds_data()
{
    QTest::addColumn<int>("keyId");
    QTest::addColumn<int>("kind");
    // The kinds are single bits, 1 for keys, 2 for mouse buttons and 4 for the wheel, so several
    // can be joined in one mask. Buttons use even negative ids and the wheel -1 and -3; another
    // negative such as -5 counts as a key.
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("right") << -2 << 2;
    QTest::newRow("middle") << -4 << 2;
    QTest::newRow("back") << -8 << 2;
    QTest::newRow("forward") << -16 << 2;
    QTest::newRow("wheel up") << -1 << 4;
    QTest::newRow("wheel down") << -3 << 4;
    QTest::newRow("other negative") << -5 << 1;
    QTest::newRow("letter") << int(Qt::Key_A) << 1;
    QTest::newRow("gamepad") << kGamepadKeyBase + 3 << 1;
}

void TestTouchStore::inputKindOfKeyIds()
{
    QFETCH(int, keyId);
    QFETCH(int, kind);
    QCOMPARE(inputKindOf(keyId), kind);
}

void TestTouchStore::pointerKeyIds()
{
    // The left button yields 0, the id that has no kind, and so does a wheel event without
    // movement.
    const QList<QPair<Qt::MouseButton, int>> buttons = {
        {Qt::LeftButton, 0}, {Qt::RightButton, -2}, {Qt::MiddleButton, -4},
        {Qt::BackButton, -8}, {Qt::ForwardButton, -16}};
    for (const auto &b : buttons) {
        QMouseEvent e = mouseEvent(QEvent::MouseButtonPress, b.first, b.first);
        QCOMPARE(mouseButtonKeyId(&e), b.second);
    }
    QWheelEvent away = wheelEvent(120), towards = wheelEvent(-120), flat = wheelEvent(0);
    QCOMPARE(wheelKeyId(&away), -1);
    QCOMPARE(wheelKeyId(&towards), -3);
    QCOMPARE(wheelKeyId(&flat), 0);
}

void TestTouchStore::slotsAndTrackingIdsAreReused()
{
    DevInput &in = *fx->input;
    in.setKeyPoints(Qt::Key_A, {QPointF(100, 200)});
    in.sendTouches();
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:100:200:0\n"));
    in.setKeyPoints(Qt::Key_B, {QPointF(300, 400)});
    in.sendTouches();
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:1:1:300:400:0\n"));
    in.removeKeyPoints(Qt::Key_A);
    in.sendTouches();
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:-1:-1:-1:2\n"));
    // A's release freed slot 0 and id 0. C gets these lowest free numbers, not 2, while B keeps 1.
    in.setKeyPoints(Qt::Key_C, {QPointF(5, 6)});
    in.sendTouches();
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:5:6:0\n"));
}

void TestTouchStore::firstPointAtOriginIsARelease()
{
    DevInput &in = *fx->input;
    // A first point of exactly (0, 0) means lifted: the points are stored, but the source is not
    // active and sends nothing.
    in.setKeyPoints(Qt::Key_A, {QPointF(0, 0)});
    in.sendTouches();
    QVERIFY(fx->host.lines.isEmpty());
    QVERIFY(!in.isKeyActive(Qt::Key_A));
    QVERIFY(in.hasKeyPoints(Qt::Key_A));

    in.setKeyPoints(Qt::Key_A, {QPointF(10, 10)});
    in.sendTouches();
    // The second point is a real position, yet the first one decides: the source as a whole is
    // lifted.
    in.setKeyPoints(Qt::Key_A, {QPointF(0, 0), QPointF(10, 10)});
    in.sendTouches();
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:10:10:0\nMULTI2:1:0:-1:-1:-1:2\n"));
}

void TestTouchStore::severalPointsBecomeSeveralFingers()
{
    DevInput &in = *fx->input;
    const int key = Qt::Key_Q;
    in.setKeyPoints(key, {QPointF(1, 1), QPointF(2, 2), QPointF(3, 3)});
    in.sendTouches();
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:3:0:0:1:1:0:1:1:2:2:0:2:2:3:3:0\n"));
    const auto ids = MultiTouchManager::getInstance()->idMap();
    QVERIFY(ids.contains(key));
    // The first finger keeps the source id. The second gets the id plus 0x4000000 and the third
    // one more than that, so each finger can be tracked by itself.
    QVERIFY(ids.contains(key + 0x4000000));
    QVERIFY(ids.contains(key + 0x4000001));

    in.setKeyPoints(key, {QPointF(1, 1), QPointF(2, 9), QPointF(3, 3)});
    in.sendTouches();
    // Only the middle point changed, but the move carries all three fingers of the source.
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:3:0:0:1:1:1:1:1:2:9:1:2:2:3:3:1\n"));

    in.removeKeyPoints(key);
    in.sendTouches();
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:3:0:-1:-1:-1:2:1:-1:-1:-1:2:2:-1:-1:-1:2\n"));
    QVERIFY(MultiTouchManager::getInstance()->idMap().isEmpty());
}

void TestTouchStore::unchangedSourcesSendNothing()
{
    DevInput &in = *fx->input;
    in.setKeyPoints(Qt::Key_A, {QPointF(1.5, 2)});
    in.sendTouches();
    fx->host.lines.clear();
    in.setKeyPoints(Qt::Key_A, {QPointF(1.5, 2)});
    in.sendTouches();
    in.sendTouches();
    QVERIFY(fx->host.lines.isEmpty());
}

void TestTouchStore::oneFrameSendsPressMoveReleaseInOrder()
{
    DevInput &in = *fx->input;
    in.setKeyPoints(Qt::Key_A, {QPointF(1, 1)});
    in.setKeyPoints(Qt::Key_B, {QPointF(2, 2)});
    in.sendTouches();
    fx->host.lines.clear();
    in.removeKeyPoints(Qt::Key_A);
    in.setKeyPoints(Qt::Key_B, {QPointF(3, 3)});
    in.setKeyPoints(Qt::Key_C, {QPointF(4, 4)});
    in.sendTouches();
    // Presses go out before moves and moves before releases, whatever the order of the calls, each
    // kind in a line of its own. C therefore gets slot 2: A's slot 0 is still taken when the press
    // is built.
    QCOMPARE(fx->host.takeLines(),
             QByteArray("MULTI2:1:2:2:4:4:0\nMULTI2:1:1:1:3:3:1\nMULTI2:1:0:-1:-1:-1:2\n"));
}

void TestTouchStore::builderIgnoresMismatchedListsAndUnknownReleases()
{
    MultiTouchManager *mt = MultiTouchManager::getInstance();
    // The lists are matched entry by entry, one per finger, so with one position for two ids the
    // whole call is dropped.
    mt->update({{QPointF(1, 1)}}, {1, 2}, {MultiTouchEvent::pressType()});
    mt->update({{QPointF(1, 1)}}, {7}, {MultiTouchEvent::releaseType()});
    QVERIFY(fx->host.lines.isEmpty());
    QVERIFY(mt->idMap().isEmpty());
    // A move of a finger that is not down is a press, a press of one that is
    // down a move.
    mt->update({{QPointF(1, 1)}}, {7}, {MultiTouchEvent::moveType()});
    mt->update({{QPointF(2, 2)}}, {7}, {MultiTouchEvent::pressType()});
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:1:1:0\nMULTI2:1:0:0:2:2:1\n"));
}

void TestTouchStore::fingersBeyondSixteenSlotsGetSlotMinusOne()
{
    DevInput &in = *fx->input;
    for (int i = 1; i <= 17; ++i)
        in.setKeyPoints(i, {QPointF(i, i)});
    in.sendTouches();
    const QByteArray line = fx->host.takeLines();
    QVERIFY(line.startsWith("MULTI2:17:0:0:1:1:0:"));
    // Slots run from 0 to 15. The sixteenth finger has slot 15 and id 15; the seventeenth still
    // goes out, with slot -1 and id 16.
    QVERIFY(line.endsWith(":15:15:16:16:0:-1:16:17:17:0\n"));
    in.removeKeyPoints(17);
    in.sendTouches();
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:-1:-1:-1:-1:2\n"));
    // The extra finger's release freed no slot, but its tracking id.
    in.setKeyPoints(18, {QPointF(9, 9)});
    in.sendTouches();
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:-1:16:9:9:0\n"));
}

// The window refuses a press off the phone's picture: that finger takes no
// slot, and none of its moves reaches the phone, not even back over the
// picture, until it is lifted; the fingers beside it go on.
void TestTouchStore::refusedPressStaysOffThePhoneUntilLifted()
{
    DevInput &in = *fx->input;
    const MultiTouchManager *fingers = MultiTouchManager::getInstance();
    fx->host.picture = QRect(0, 0, 500, 800);
    in.setKeyPoints(Qt::Key_B, {QPointF(300, 400)});
    in.sendTouches();
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:300:400:0\n"));

    in.setKeyPoints(Qt::Key_A, {QPointF(100, -20)});
    in.setKeyPoints(Qt::Key_B, {QPointF(310, 400)});
    in.sendTouches();
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:310:400:1\n"));
    in.setKeyPoints(Qt::Key_A, {QPointF(100, 40)});
    in.sendTouches();
    QVERIFY(fx->host.lines.isEmpty());
    // A refused source is remembered apart from the fingers that are down. Without that record its
    // move to (100, 40) would count as a press, as a move of a finger that is not down does in
    // builderIgnoresMismatchedListsAndUnknownReleases().
    QCOMPARE(fingers->idMap().keys(), QList<int>{Qt::Key_B});
    QCOMPARE(fingers->refusedSources(), QSet<int>{Qt::Key_A});

    in.removeKeyPoints(Qt::Key_A);
    in.sendTouches();
    // The phone never saw A's press, so lifting it sends nothing and just clears the record.
    QVERIFY(fx->host.lines.isEmpty());
    QVERIFY(fingers->refusedSources().isEmpty());
    // Its slot and tracking id were never taken.
    in.setKeyPoints(Qt::Key_A, {QPointF(100, 40)});
    in.sendTouches();
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:1:1:100:40:0\n"));
}

void TestTouchStore::lineMapsPositionsToThePhone()
{
    TouchItem item;
    item.point.setPos(QPointF(10.9, 20.7));
    item.slotId = 3;
    item.trackingId = 4;
    const MultiTouchEvent move(MultiTouchEvent::moveType(), {item});
    // The position is cut to whole pixels before it is mapped: (10.9, 20.7) becomes (10, 20) and
    // then (20, 40). Mapping first would give 21 and 41.
    QCOMPARE(buildMulti2Line(move, [](const QPoint &p) { return p * 2; }),
             QByteArray("MULTI2:1:3:4:20:40:1\n"));
    // Without fingers there is no point to map, so the null mapping function is not needed and the
    // line is just the count.
    QCOMPARE(buildMulti2Line(MultiTouchEvent(MultiTouchEvent::pressType(), {}), nullptr),
             QByteArray("MULTI2:0\n"));
}

void TestTouchStore::pinchNearTheLeftEdgeIsShiftedRight()
{
    const double scale = gScale;
    gScale = 1.0;
    DevInput &in = *fx->input;
    // Centred on x = 50, fingers 100 to each side would start at -50 and 150. The pair is moved
    // right by 150, to 100 and 300, so even the ninth move, 90 pixels further out on each side,
    // has the left finger at 10.
    in.startWheelZoom(1.0, 50, 300);
    QVERIFY(in.isZooming());
    for (int i = 0; i < 11; ++i)
        in.timerZoom();
    // Put back before the first check, because a failing QCOMPARE returns at once and would leave
    // the global changed for later tests.
    gScale = scale;
    QCOMPARE(fx->host.lines.size(), 11);
    QCOMPARE(fx->host.lines.first(), QByteArray("MULTI2:2:0:0:100:300:0:1:1:300:300:0\n"));
    QCOMPARE(fx->host.lines.at(1), QByteArray("MULTI2:2:0:0:90:300:1:1:1:310:300:1\n"));
    QCOMPARE(fx->host.lines.at(9), QByteArray("MULTI2:2:0:0:10:300:1:1:1:390:300:1\n"));
    QCOMPARE(fx->host.lines.last(), QByteArray("MULTI2:2:0:-1:-1:-1:2:1:-1:-1:-1:2\n"));
    QVERIFY(!in.hasKeyPoints(kSourcePinch));
}

void TestTouchStore::releaseAllLiftsEverythingAndFreesTheCursor()
{
    SingleTouchMgr::getInstance()->setKey(Qt::Key_A, {QPointF(5, 5)});
    AttackTouchMgr::getInstance()->setAttackPos(QPointF(7, 7));
    QKeyEvent press = keyEvent(QEvent::KeyPress, Qt::Key_A);
    QVERIFY(DevInput::dispatchKeyPress(&press));
    QMouseEvent right = mouseEvent(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    DevInput::dispatchMousePress(&right);
    QMouseEvent left = mouseEvent(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    DevInput::dispatchMousePress(&left);
    QCOMPARE(MultiTouchManager::getInstance()->idMap().size(), 3);

    // The argument decides about one finger: false leaves one of the three down, true lifts that
    // one too. The cursor checks stand in between, so they do not depend on the second call.
    fx->input->releaseAll(false);
    QCOMPARE(MultiTouchManager::getInstance()->idMap().size(), 1);
    QCOMPARE(fx->host.clipCalls, QStringList{"0,1"});
    QCOMPARE(fx->host.arrowCursorCalls, 1);
    fx->input->releaseAll(true);
    QVERIFY(MultiTouchManager::getInstance()->idMap().isEmpty());
}

void TestTouchStore::gravityFollowsRotation_data()
{
    QTest::addColumn<float>("degrees");
    QTest::addColumn<QVector3D>("gravity");
    // x is 8.9 times the sine and y 8.9 times the cosine of the angle, while z stays at 4.5. At 90
    // degrees that is (8.9, 0), and -90 matches 270.
    QTest::newRow("0") << 0.0f << QVector3D(0, 8.9f, 4.5f);
    QTest::newRow("90") << 90.0f << QVector3D(8.9f, 0, 4.5f);
    QTest::newRow("180") << 180.0f << QVector3D(0, -8.9f, 4.5f);
    QTest::newRow("270") << 270.0f << QVector3D(-8.9f, 0, 4.5f);
    QTest::newRow("-90") << -90.0f << QVector3D(-8.9f, 0, 4.5f);
}

void TestTouchStore::gravityFollowsRotation()
{
    QFETCH(float, degrees);
    QFETCH(QVector3D, gravity);
    updateGravityForRotation(degrees);
    // QVector3D compares exactly, so a sine of 180 degrees that came out as a tiny number instead
    // of 0 would fail here.
    QCOMPARE(GravitySensor::instance()->gravity(), gravity);
}

// QTEST_GUILESS_MAIN creates just a QCoreApplication, so a test added here must not create
// widgets.
QTEST_GUILESS_MAIN(TestTouchStore)
#include "tst_touchstore.moc"
