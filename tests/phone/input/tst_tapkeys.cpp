/*
 * Drives the managers that turn keys, mouse buttons and wheel steps into phone touches, and checks
 * the text lines that reach the fixture's host. A test gives an input a position, feeds the
 * manager a press, wheel step or timer tick, and compares the lines. takeLines() also empties the
 * record, so a comparison covers just what came after the last one. A line holds the finger count,
 * then for each finger the slot, tracking id, x, y and an action: 0 press, 1 move, 2 release.
 */
#include "InputTestFixture.h"

#include "bus/MessageCenter.h"

#include <QtTest>

// Stands in for the window's right-click service.
class RightClickService : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QVariant onRightClick(QVariant *args)
    {
        // A call with null args is stored as an invalid QVariant, so the list length still equals
        // the number of calls.
        calls.append(args ? *args : QVariant());
        return QVariant();
    }
    QVariantList calls;
};

class TestTapKeys : public QObject
{
    Q_OBJECT

private slots:
    void init() { fx.reset(new InputEngineFixture); }
    // Emptied here because fx.reset(new ...) alone would build the next fixture before destroying
    // the old one.
    void cleanup() { fx.reset(); }

    void keyWithTwoPointsHoldsTwoFingers();
    void wheelTapsLast300MsAndSwallowRepeats();
    void lowerAreaBlock_data();
    void lowerAreaBlock();
    void attackKeyHoldsOneFinger();
    void rightClickReachesThePhoneOnlyOnTheHomeScreen();
    void wheelStepBecomesAThirteenStepSwipe();

private:
    std::unique_ptr<InputEngineFixture> fx;
};

void TestTapKeys::keyWithTwoPointsHoldsTwoFingers()
{
    SingleTouchMgr *single = SingleTouchMgr::getInstance();
    single->setKey(Qt::Key_F, {QPointF(10, 10), QPointF(20, 20)});
    QVERIFY(single->isEnabled());
    QCOMPARE(single->inputKindMask(), int(kInputKeyboard));
    QVERIFY(single->keyPress(Qt::Key_F, false));
    QVERIFY(single->keyRelease(Qt::Key_F));
    // Both points go out in one line, as slots 0 and 1. The release keeps the slots but carries -1
    // for tracking id, x and y.
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:2:0:0:10:10:0:1:1:20:20:0\n"
                                              "MULTI2:2:0:-1:-1:-1:2:1:-1:-1:-1:2\n"));
    single->clear();
    QVERIFY(!single->keyPress(Qt::Key_F, false));
    QCOMPARE(single->inputKindMask(), 0);
}

void TestTapKeys::wheelTapsLast300MsAndSwallowRepeats()
{
    SingleTouchMgr *single = SingleTouchMgr::getInstance();
    single->setKey(kKeyWheelUp, {QPointF(1, 1)});
    single->setKey(kKeyWheelDown, {QPointF(2, 2)});
    QWheelEvent up = wheelEvent(120), down = wheelEvent(-120);
    QVERIFY(single->wheel(&up));
    QVERIFY(single->wheel(&up));
    QVERIFY(single->wheel(&down));
    // Three accepted steps give two lines: the second step up comes while its finger is still
    // held, so it is consumed without a touch. Up keeps slot 0, which is why down gets slot 1.
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:1:1:0\nMULTI2:1:1:1:2:2:0\n"));
    QVERIFY(single->isWheelTapPending(kKeyWheelUp));

    // Ends the held tap by hand instead of waiting for the timer. Slot 0 is then free, so the next
    // step up gets 0:0 again although down still holds 1:1.
    single->timerWheelUpEnd();
    QVERIFY(!single->isWheelTapPending(kKeyWheelUp));
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:-1:-1:-1:2\n"));
    QVERIFY(single->wheel(&up));
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:1:1:0\n"));
}

void TestTapKeys::lowerAreaBlock_data()
{
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("taps");
    QTest::newRow("70 %") << 700.0 << false;
    QTest::newRow("60 %") << 600.0 << true;
}

void TestTapKeys::lowerAreaBlock()
{
    QFETCH(double, y);
    QFETCH(bool, taps);
    SingleTouchMgr *single = SingleTouchMgr::getInstance();
    single->setKey(Qt::Key_G, {QPointF(10, y)});
    single->setKey(kKeyMouseMiddle, {QPointF(10, y)});
    single->setKey(kKeyWheelDown, {QPointF(10, y)});
    single->setLowerAreaBlock(true);

    // The three handlers return true in both rows: a blocked tap is still consumed, and the active
    // and pending states below tell the rows apart.
    QVERIFY(single->keyPress(Qt::Key_G, false));
    QMouseEvent middle = mouseEvent(QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton);
    QVERIFY(single->mousePress(&middle));
    QWheelEvent down = wheelEvent(-120);
    QVERIFY(single->wheel(&down));
    QCOMPARE(fx->input->isKeyActive(Qt::Key_G), taps);
    QCOMPARE(fx->input->isKeyActive(kKeyMouseMiddle), taps);
    QCOMPARE(fx->input->isKeyActive(kKeyWheelDown), taps);
    QCOMPARE(single->isWheelTapPending(kKeyWheelDown), taps);
}

void TestTapKeys::attackKeyHoldsOneFinger()
{
    AttackTouchMgr *attack = AttackTouchMgr::getInstance();
    attack->setAttackPos(QPointF(40, 50));
    QCOMPARE(attack->inputKindMask(), int(kInputMouseButton));
    QMouseEvent middle = mouseEvent(QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton);
    QVERIFY(!attack->mousePress(&middle));
    QMouseEvent right = mouseEvent(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    QVERIFY(attack->mousePress(&right));
    QCOMPARE(fx->input->keyPoints(kSourceAttack), QList<QPointF>{QPointF(40, 50)});
    attack->releaseAttack();
    QVERIFY(!fx->input->hasKeyPoints(kSourceAttack));
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:40:50:0\nMULTI2:1:0:-1:-1:-1:2\n"));
    attack->releaseAttack();
    QVERIFY(fx->host.lines.isEmpty());
}

void TestTapKeys::rightClickReachesThePhoneOnlyOnTheHomeScreen()
{
    RightClickService service;
    MessageCenter::defaultCenter()->registerModuleServiceMessage("RIGHTCLICK_TO_GUEST", "onRightClick",
                                                                  &service);
    QMouseEvent right = mouseEvent(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton,
                                   QPointF(10.6, 20.2));
    QVERIFY(!DevInput::dispatchMousePress(&right));
    QVERIFY(!MouseTouchMgr::getInstance()->mousePress(&right));
    QVERIFY(service.calls.isEmpty());

    fx->host.app = "com.android.launcher3/.Launcher";
    QVERIFY(MouseTouchMgr::getInstance()->mousePress(&right));
    // The position is rounded, not cut off: 10.6 becomes 11 and 20.2 becomes 20.
    QCOMPARE(service.calls, (QVariantList{QVariant(QVariantList{11, 20})}));
    QVERIFY(fx->host.lines.isEmpty());
    // service is a local, so its registration has to end before it goes out of scope.
    MessageCenter::defaultCenter()->unregisterModuleServiceMessage("RIGHTCLICK_TO_GUEST");
}

void TestTapKeys::wheelStepBecomesAThirteenStepSwipe()
{
    MouseTouchMgr *mouse = MouseTouchMgr::getInstance();
    fx->host.height = 1500;
    QWheelEvent towards = wheelEvent(-120, QPointF(100, 500));
    QVERIFY(mouse->wheel(&towards));
    QVERIFY(mouse->isWheelDragActive());
    QVERIFY(fx->host.lines.isEmpty());
    // A second step while the swipe runs is swallowed.
    QVERIFY(mouse->wheel(&towards));
    // Ticks are called by hand to get an exact count. The lines run from the press at index 0
    // through moves up to index 12 to the release at index 13, so one tick has to send two lines.
    for (int tick = 0; tick < 13; ++tick)
        mouse->timerUpdateWheelPos();
    QVERIFY(!mouse->isWheelDragActive());
    QCOMPARE(fx->host.lines.size(), 14);
    QCOMPARE(fx->host.lines.first(), QByteArray("MULTI2:1:0:0:100:500:0\n"));
    QCOMPARE(fx->host.lines.at(1), QByteArray("MULTI2:1:0:0:100:490:1\n"));
    QCOMPARE(fx->host.lines.at(3), QByteArray("MULTI2:1:0:0:100:470:1\n"));
    // The swipe speeds up: y falls by 30 over the first three moves, from 500 to 470, and by
    // another 30 in the fourth alone.
    QCOMPARE(fx->host.lines.at(4), QByteArray("MULTI2:1:0:0:100:440:1\n"));
    QVERIFY(fx->host.lines.at(12).endsWith(":1\n"));
    QCOMPARE(fx->host.lines.last(), QByteArray("MULTI2:1:0:-1:-1:-1:2\n"));
}

QTEST_GUILESS_MAIN(TestTapKeys)
#include "tst_tapkeys.moc"
