/*
 * Checks track swipes, the view drag with held keys and the tilt keys by comparing the exact touch
 * lines sent to a fake host. A test maps keys on a manager, feeds it key, button or wheel events
 * and calls the timer handlers by hand, which fixes the number of steps. The last field of a line
 * is 0 for a finger going down, 1 for a move and 2 for a lift, whose coordinates are -1.
 * takeLines() also empties the record, so a later check sees only what followed.
 */
#include "InputTestFixture.h"

#include <QtTest>

class TestSwipeView : public QObject
{
    Q_OBJECT

private slots:
    void init() { fx.reset(new InputEngineFixture); }
    void cleanup() { fx.reset(); }

    void onePointTrackIsAHeldTap();
    void swipeWalksTheTrackAndRestsOnItsEnd();
    void secondSwipeKeyReplacesTheFirst();
    void wheelSwipeEndsAfterItsTimer();
    void view3dWalksWhileKeysAreHeld();
    void view3dOppositeKeysCancel();
    void tiltKeysAreConsumedSilently();

private:
    std::unique_ptr<InputEngineFixture> fx;
};

// A single point leaves nowhere to move, so the auto-repeat press and the tick add no lines
// between press and lift.
void TestSwipeView::onePointTrackIsAHeldTap()
{
    SwipeTouchMgr *swipe = SwipeTouchMgr::getInstance();
    swipe->setTrack(Qt::Key_T, {QPointF(4, 4)});
    QVERIFY(swipe->keyPress(Qt::Key_T, false));
    QVERIFY(swipe->keyPress(Qt::Key_T, true));
    swipe->timerUpdatePos();
    QVERIFY(swipe->keyRelease(Qt::Key_T));
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:4:4:0\nMULTI2:1:0:-1:-1:-1:2\n"));
}

void TestSwipeView::swipeWalksTheTrackAndRestsOnItsEnd()
{
    SwipeTouchMgr *swipe = SwipeTouchMgr::getInstance();
    swipe->setTrack(Qt::Key_T, {QPointF(1, 1), QPointF(2, 2), QPointF(3, 3)});
    QVERIFY(swipe->keyPress(Qt::Key_T, false));
    // The track needs two ticks; the other two show that the finger rests on the last point
    // without repeated moves or a lift.
    for (int i = 0; i < 4; ++i)
        swipe->timerUpdatePos();
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:1:1:0\nMULTI2:1:0:0:2:2:1\n"
                                              "MULTI2:1:0:0:3:3:1\n"));
    QVERIFY(fx->input->isKeyActive(kSourceSwipe));
}

void TestSwipeView::secondSwipeKeyReplacesTheFirst()
{
    SwipeTouchMgr *swipe = SwipeTouchMgr::getInstance();
    swipe->setTrack(Qt::Key_A, {QPointF(1, 1), QPointF(2, 2), QPointF(3, 3)});
    swipe->setTrack(kKeyMouseBack, {QPointF(7, 7), QPointF(8, 8)});
    // The mask is built from the mapped keys: A adds the keyboard bit and the back button the
    // mouse button bit.
    QCOMPARE(swipe->inputKindMask(), kInputKeyboard | kInputMouseButton);
    QVERIFY(swipe->keyPress(Qt::Key_A, false));
    swipe->timerUpdatePos();
    fx->host.lines.clear();

    QMouseEvent back = mouseEvent(QEvent::MouseButtonPress, Qt::BackButton, Qt::BackButton);
    QVERIFY(swipe->mousePress(&back));
    // The first finger is lifted before the second track starts, so the two swipes do not overlap.
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:-1:-1:-1:2\nMULTI2:1:0:0:7:7:0\n"));
    QCOMPARE(swipe->activeKey(), int(kKeyMouseBack));
    // Letting go of the replaced key changes nothing.
    QVERIFY(swipe->keyRelease(Qt::Key_A));
    QVERIFY(fx->host.lines.isEmpty());
    QMouseEvent backUp = mouseEvent(QEvent::MouseButtonRelease, Qt::BackButton, Qt::NoButton);
    QVERIFY(swipe->mouseRelease(&backUp));
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:-1:-1:-1:2\n"));
}

// A wheel notch has no release event, so a separate timer ends the swipe. The second notch comes
// while the swipe is running and sends no second press.
void TestSwipeView::wheelSwipeEndsAfterItsTimer()
{
    SwipeTouchMgr *swipe = SwipeTouchMgr::getInstance();
    swipe->setTrack(kKeyWheelDown, {QPointF(5, 5), QPointF(6, 6)});
    QWheelEvent down = wheelEvent(-120);
    QVERIFY(swipe->wheel(&down));
    QVERIFY(swipe->wheel(&down));
    swipe->timerUpdatePos();
    swipe->timerWheelDownEnd();
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:5:5:0\nMULTI2:1:0:0:6:6:1\n"
                                              "MULTI2:1:0:-1:-1:-1:2\n"));
    QWheelEvent up = wheelEvent(120);
    QVERIFY(!swipe->wheel(&up));
}

void TestSwipeView::view3dWalksWhileKeysAreHeld()
{
    View3dTouchMgr *view = View3dTouchMgr::getInstance();
    const int keys[4] = {Qt::Key_I, Qt::Key_K, Qt::Key_J, Qt::Key_L};
    for (int d = 0; d < 4; ++d)
        view->setDirectionKey(d, keys[d]);
    // Directions run from 0 to 3, so 4 is ignored and Key_Z stays unmapped.
    view->setDirectionKey(4, Qt::Key_Z);
    view->setView(QPointF(500, 500), 10);
    QVERIFY(!view->isMapped(Qt::Key_Z));

    // Directions come from the keyboard state, which must therefore be set before each call. J
    // never gets a keyPress() here, yet the finger goes left as well as up, from 500,500 to
    // 490,490.
    fx->keys.set(Qt::Key_I, true);
    fx->keys.set(Qt::Key_J, true);
    QVERIFY(view->keyPress(Qt::Key_I, false));
    QVERIFY(view->isWalking());
    view->timerUpdateNaviPos();
    view->timerUpdateNaviPos();
    fx->keys.set(Qt::Key_J, false);
    QVERIFY(view->keyRelease(Qt::Key_J));
    fx->keys.set(Qt::Key_I, false);
    view->timerUpdateNaviPos();
    QVERIFY(!view->isWalking());
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:500:500:0\nMULTI2:1:0:0:490:490:1\n"
                                              "MULTI2:1:0:0:480:480:1\nMULTI2:1:0:0:480:470:1\n"
                                              "MULTI2:1:0:-1:-1:-1:2\n"));
}

// Left by 25 and right by 25 add up to 0, so the tick has no move to send although the walk goes
// on.
void TestSwipeView::view3dOppositeKeysCancel()
{
    View3dTouchMgr *view = View3dTouchMgr::getInstance();
    view->setDirectionKey(2, Qt::Key_J);
    view->setDirectionKey(3, Qt::Key_L);
    view->setView(QPointF(100, 100), 25);
    fx->keys.set(Qt::Key_J, true);
    fx->keys.set(Qt::Key_L, true);
    QVERIFY(view->keyPress(Qt::Key_L, false));
    view->timerUpdateNaviPos();
    // The finger rests at the centre: one press, no move.
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:0:100:100:0\n"));
    // Ends the walk even though both keys still read as held.
    view->releaseView();
    QVERIFY(!view->isWalking());
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:-1:-1:-1:2\n"));
}

// Mapped tilt keys are consumed on press, repeat and release without any touch line. Index 7 maps
// nothing, so Key_Down stays unmapped.
void TestSwipeView::tiltKeysAreConsumedSilently()
{
    GAccelTouchMgr *tilt = GAccelTouchMgr::getInstance();
    QVERIFY(!tilt->keyPress(Qt::Key_Up, false));
    tilt->setTiltKey(7, Qt::Key_Down);
    QVERIFY(tilt->isEnabled());
    QVERIFY(!tilt->isMapped(Qt::Key_Down));
    tilt->setTiltKey(0, Qt::Key_Up);
    QVERIFY(tilt->keyPress(Qt::Key_Up, false));
    QVERIFY(tilt->keyPress(Qt::Key_Up, true));
    QVERIFY(tilt->keyRelease(Qt::Key_Up));
    QVERIFY(fx->host.lines.isEmpty());
}

QTEST_GUILESS_MAIN(TestSwipeView)
#include "tst_swipeview.moc"
