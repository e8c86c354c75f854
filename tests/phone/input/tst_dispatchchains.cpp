/*
 * Passes hand-made key, mouse and wheel events straight to DevInput's dispatch functions and
 * checks two separate results: the returned bool, which says whether the event was consumed, and
 * the touch lines that reach the fake host. The managers are shared singletons, and the order in
 * which a dispatch function asks them decides who gets an event, so several tests map one key in
 * two managers. Everything checked here happens within the call, so no event loop is needed. In
 * the expected lines the last number is 0 for a finger put down, 1 for a move and 2 for a lift.
 */
#include "InputTestFixture.h"

#include <QtTest>

class TestDispatchChains : public QObject
{
    Q_OBJECT

private slots:
    void init() { fx.reset(new InputEngineFixture); }
    void cleanup() { fx.reset(); }

    void unconfiguredManagersTakeNothing();
    void keysPassWhenMappingIsOffOrTheInputMethodShows();
    void keyIdsAreUnshifted();
    void autoRepeatPressesAreConsumedQuietly();
    void autoRepeatReleasesReachNoManager();
    void firstManagerInTheKeyChainWins();
    void releaseChainAsksView3dBeforeSingleTap();
    void mousePressWithoutHeldButtonsReachesNoManager();
    void mappedRightButtonBeatsTheAttackKey();
    void unclaimedLeftButtonDragsAFinger();
    void everyWheelStepIsConsumed();

private:
    std::unique_ptr<InputEngineFixture> fx;
};

// With nothing mapped, each of the four calls has to return false, so the event stays available to
// others, and no touch may be sent.
void TestDispatchChains::unconfiguredManagersTakeNothing()
{
    QKeyEvent press = keyEvent(QEvent::KeyPress, Qt::Key_A);
    QKeyEvent release = keyEvent(QEvent::KeyRelease, Qt::Key_A);
    QVERIFY(!DevInput::dispatchKeyPress(&press));
    QVERIFY(!DevInput::dispatchKeyRelease(&release));
    QMouseEvent right = mouseEvent(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    QVERIFY(!DevInput::dispatchMousePress(&right));
    QMouseEvent rightUp = mouseEvent(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
    QVERIFY(!DevInput::dispatchMouseRelease(&rightUp));
    QVERIFY(fx->host.lines.isEmpty());
}

void TestDispatchChains::keysPassWhenMappingIsOffOrTheInputMethodShows()
{
    SingleTouchMgr::getInstance()->setKey(Qt::Key_A, {QPointF(5, 5)});
    QKeyEvent press = keyEvent(QEvent::KeyPress, Qt::Key_A);
    QKeyEvent release = keyEvent(QEvent::KeyRelease, Qt::Key_A);

    // The mapping for A stays in place throughout, so only the two host flags can explain why the
    // events pass.
    fx->host.keyMappingEnabled = false;
    QVERIFY(!DevInput::dispatchKeyPress(&press));
    QVERIFY(!DevInput::dispatchKeyRelease(&release));
    fx->host.keyMappingEnabled = true;
    fx->host.inputMethodShown = true;
    QVERIFY(!DevInput::dispatchKeyPress(&press));
    QVERIFY(fx->host.lines.isEmpty());

    fx->host.inputMethodShown = false;
    QVERIFY(DevInput::dispatchKeyPress(&press));
    QVERIFY(DevInput::dispatchKeyRelease(&release));
    // Exactly one touch and one lift: the presses refused earlier have left no finger behind.
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:5:5:0\nMULTI2:1:0:-1:-1:-1:2\n"));
}

void TestDispatchChains::keyIdsAreUnshifted()
{
    SingleTouchMgr::getInstance()->setKey(Qt::Key_1, {QPointF(1, 1)});
    SingleTouchMgr::getInstance()->setKey(Qt::Key_Return, {QPointF(2, 2)});
    // Shift+1 arrives as the exclamation mark with the Shift modifier and has to find the mapping
    // of 1.
    QKeyEvent bang = keyEvent(QEvent::KeyPress, Qt::Key_Exclam, false, Qt::ShiftModifier);
    QVERIFY(DevInput::dispatchKeyPress(&bang));
    // Qt gives the keypad's Enter a code of its own; it has to find the mapping of Return.
    QKeyEvent enter = keyEvent(QEvent::KeyPress, Qt::Key_Enter, false, Qt::KeypadModifier);
    QVERIFY(DevInput::dispatchKeyPress(&enter));
    // Without Shift the symbol is its own key, which nothing maps.
    QKeyEvent plainBang = keyEvent(QEvent::KeyPress, Qt::Key_Exclam);
    QVERIFY(!DevInput::dispatchKeyPress(&plainBang));
    // Key code 0 names no key at all and must match nothing.
    QKeyEvent none = keyEvent(QEvent::KeyPress, 0);
    QVERIFY(!DevInput::dispatchKeyPress(&none));
}

void TestDispatchChains::autoRepeatPressesAreConsumedQuietly()
{
    SingleTouchMgr::getInstance()->setKey(Qt::Key_A, {QPointF(5, 5)});
    QKeyEvent press = keyEvent(QEvent::KeyPress, Qt::Key_A);
    QKeyEvent again = keyEvent(QEvent::KeyPress, Qt::Key_A, true);
    QVERIFY(DevInput::dispatchKeyPress(&press));
    fx->host.lines.clear();
    // The repeat returns true so that it goes no further, yet must not put a second finger down.
    QVERIFY(DevInput::dispatchKeyPress(&again));
    QVERIFY(fx->host.lines.isEmpty());
}

// While a key is held, Qt can send releases marked as auto-repeat. Passing one on would lift the
// finger although the key is still down.
void TestDispatchChains::autoRepeatReleasesReachNoManager()
{
    SingleTouchMgr::getInstance()->setKey(Qt::Key_A, {QPointF(5, 5)});
    QKeyEvent press = keyEvent(QEvent::KeyPress, Qt::Key_A);
    QVERIFY(DevInput::dispatchKeyPress(&press));
    QKeyEvent repeatRelease = keyEvent(QEvent::KeyRelease, Qt::Key_A, true);
    // Accepted beforehand, so the check below proves that the dispatch itself cleared the flag: it
    // returns true and still leaves the event ignored.
    repeatRelease.accept();
    QVERIFY(DevInput::dispatchKeyRelease(&repeatRelease));
    QVERIFY(!repeatRelease.isAccepted());
    QVERIFY(fx->input->isKeyActive(Qt::Key_A));
    // Even an unmapped key's auto-repeated release is swallowed.
    QKeyEvent other = keyEvent(QEvent::KeyRelease, Qt::Key_Z, true);
    QVERIFY(DevInput::dispatchKeyRelease(&other));
}

// W is mapped for tilt and single tap, E for single tap and swipe. One line is expected in all:
// tilt takes W silently, and single tap takes E at 6,6 before swipe is asked.
void TestDispatchChains::firstManagerInTheKeyChainWins()
{
    // Tilt stands before the single-tap key and sends nothing.
    GAccelTouchMgr::getInstance()->setTiltKey(0, Qt::Key_W);
    SingleTouchMgr::getInstance()->setKey(Qt::Key_W, {QPointF(5, 5)});
    SingleTouchMgr::getInstance()->setKey(Qt::Key_E, {QPointF(6, 6)});
    SwipeTouchMgr::getInstance()->setTrack(Qt::Key_E, {QPointF(9, 9)});
    QKeyEvent w = keyEvent(QEvent::KeyPress, Qt::Key_W);
    QKeyEvent e = keyEvent(QEvent::KeyPress, Qt::Key_E);
    QVERIFY(DevInput::dispatchKeyPress(&w));
    QVERIFY(DevInput::dispatchKeyPress(&e));
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:6:6:0\n"));
    QVERIFY(!fx->input->hasKeyPoints(kSourceSwipe));
}

// The two chains ask in different orders. W belongs to both managers, so the only line is the
// touch at 5,5 and the finger stays down. Reordering either chain changes this result.
void TestDispatchChains::releaseChainAsksView3dBeforeSingleTap()
{
    SingleTouchMgr::getInstance()->setKey(Qt::Key_W, {QPointF(5, 5)});
    View3dTouchMgr::getInstance()->setDirectionKey(0, Qt::Key_W);
    View3dTouchMgr::getInstance()->setView(QPointF(50, 50), 10);
    QKeyEvent press = keyEvent(QEvent::KeyPress, Qt::Key_W);
    QKeyEvent release = keyEvent(QEvent::KeyRelease, Qt::Key_W);
    QVERIFY(DevInput::dispatchKeyPress(&press));
    QVERIFY(DevInput::dispatchKeyRelease(&release));
    // The press went to the single-tap key, the release to the 3D view.
    QVERIFY(fx->input->isKeyActive(Qt::Key_W));
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:5:5:0\n"));
}

void TestDispatchChains::mousePressWithoutHeldButtonsReachesNoManager()
{
    // A press during which no button counts as held contradicts itself, which marks it as made up.
    QMouseEvent synthetic = mouseEvent(QEvent::MouseButtonPress, Qt::LeftButton, Qt::NoButton);
    // Ignored beforehand, so that the accepted flag seen below can only come from the dispatch,
    // which returns false all the same.
    synthetic.ignore();
    QVERIFY(!DevInput::dispatchMousePress(&synthetic));
    QVERIFY(synthetic.isAccepted());
    QVERIFY(fx->host.lines.isEmpty());
}

void TestDispatchChains::mappedRightButtonBeatsTheAttackKey()
{
    // The attack position serves the right button as long as no manager has that button mapped as
    // a key.
    AttackTouchMgr::getInstance()->setAttackPos(QPointF(70, 70));
    QMouseEvent press = mouseEvent(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    QMouseEvent release = mouseEvent(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
    QVERIFY(DevInput::dispatchMousePress(&press));
    QVERIFY(DevInput::dispatchMouseRelease(&release));
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:70:70:0\nMULTI2:1:0:-1:-1:-1:2\n"));

    // Once the button has a key mapping, the same press event goes to the single-tap point 20,20
    // and the attack finger stays up.
    SingleTouchMgr::getInstance()->setKey(kKeyMouseRight, {QPointF(20, 20)});
    QVERIFY(DevInput::dispatchMousePress(&press));
    QVERIFY(!fx->input->hasKeyPoints(kSourceAttack));
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:20:20:0\n"));
}

// A left button that no manager claims still acts as a finger. Press and move return false
// although they send lines, and only the release returns true, so the return value doesn't tell
// whether a touch was sent.
void TestDispatchChains::unclaimedLeftButtonDragsAFinger()
{
    // Fractions are rounded, not cut off: 10.4, 20.6 becomes 10, 21 in the first line.
    QMouseEvent press = mouseEvent(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(10.4, 20.6));
    QMouseEvent move = mouseEvent(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPointF(30, 40));
    // No button is held during this move, so it must add no line.
    QMouseEvent hover = mouseEvent(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPointF(50, 50));
    QMouseEvent release = mouseEvent(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(30, 40));
    QVERIFY(!DevInput::dispatchMousePress(&press));
    QVERIFY(!DevInput::dispatchMouseMove(&move));
    QVERIFY(!DevInput::dispatchMouseMove(&hover));
    QVERIFY(DevInput::dispatchMouseRelease(&release));
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:10:21:0\nMULTI2:1:0:0:30:40:1\n"
                                              "MULTI2:1:0:-1:-1:-1:2\n"));
}

// A wheel step is consumed even when it causes no touch, as the first half shows with the wheel
// switched off.
void TestDispatchChains::everyWheelStepIsConsumed()
{
    MouseTouchMgr::getInstance()->setWheelEnabled(false);
    QWheelEvent step = wheelEvent(120);
    QVERIFY(DevInput::dispatchWheel(&step));
    QVERIFY(fx->host.lines.isEmpty());

    // 120 is one notch upwards. The wheel is still switched off, but a key mapped to the notch
    // works regardless.
    SingleTouchMgr::getInstance()->setKey(kKeyWheelUp, {QPointF(8, 8)});
    QVERIFY(DevInput::dispatchWheel(&step));
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:8:8:0\n"));
}

QTEST_GUILESS_MAIN(TestDispatchChains)
#include "tst_dispatchchains.moc"
