/*
 * Drives JoystickMgr with stick, hat and button readings and checks where the fingers land.
 * Positions are configured as fractions of the overlay, so 0.5, 0.5 means 640, 360. The input
 * engine keeps each finger under its control number plus kGamepadKeyBase, and the host's lines
 * show how many touches were sent. The left stick and the macros are awaited in real time, whereas
 * the right stick's strokes are stepped by hand.
 */
#include "FakeKeymapStore.h"
#include "InputTestFixture.h"
#include "MacroTestHost.h"
#include "input/GamepadConfigCache.h"
#include "input/JoystickMgr.h"
#include "input/MacrosTouchMgr.h"

#include <QtTest>

// Gamepad readings to touches on a 1280 × 720 overlay.
class TestJoystickMgr : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        fx.reset(new InputEngineFixture);
        fx->host.width = 1280;
        fx->host.height = 720;
        KeymapStore::setCurrent(&store);
        GamepadConfigCache::instance()->reset();
        MacrosTouchMgr::getInstance()->clear();
        mgr()->clear();
        // The manager outlives a test, so a stick still held is let go here. The lines this may
        // send are dropped at the end of init(), because several tests count lines.
        mgr()->releaseLStick();
        mgr()->releaseRStick();
        fx->host.takeLines();
    }
    void cleanup()
    {
        mgr()->clear();
        KeymapStore::setCurrent(nullptr);
        GamepadConfigCache::instance()->reset();
        fx.reset();
    }

    void leftStickCircleUsesTheWidth();
    void leftStickWaitsForTheAppsStartDelay();
    void rightStickDragsInStrokes();
    void rightStickPeriods_data();
    void rightStickPeriods();
    void buttonsTapOrRunTheirMacro();
    void combinationButtonFollowsTheRightStick();
    void unpositionedControlsAreIgnored();

private:
    static JoystickMgr *mgr() { return JoystickMgr::getInstance(); }
    // Gives the control's first finger, or -1, -1 when it has none, which no position on the
    // overlay can equal.
    QPointF fingerOf(int control) const
    {
        const QList<QPointF> points = fx->input->keyPoints(control + kGamepadKeyBase);
        return points.isEmpty() ? QPointF(-1, -1) : points.first();
    }

    std::unique_ptr<InputEngineFixture> fx;
    FakeKeymapStore store;
};

void TestJoystickMgr::leftStickCircleUsesTheWidth()
{
    // The radius is a share of the width in both directions: 0.078125 * 1280 = 100 px. That is why
    // a push down ends at 360 + 100 = 460; a share of the height would give only 56 px.
    mgr()->setLStick(QPointF(0.5, 0.5), 0.078125f);
    mgr()->handleLStick(QPointF(1, 0), true);
    // The centre first; the target once the start delay (50 ms) ran out.
    QCOMPARE(fingerOf(kGamepadLeftStick), QPointF(640, 360));
    QTRY_COMPARE(fingerOf(kGamepadLeftStick), QPointF(740, 360));
    // Once the start delay is over, a new direction applies within the call.
    mgr()->handleLStick(QPointF(0, 1), true);
    QCOMPARE(fingerOf(kGamepadLeftStick), QPointF(640, 460));

    // Let go: lifted 100 ms later unless pushed again before.
    mgr()->handleLStick(QPointF(0, 0), false);
    QTest::qWait(30);
    // Pushed again after 30 ms, so the pending lift is cancelled and the same finger moves on to
    // 640 - 100 = 540 without starting from the centre.
    mgr()->handleLStick(QPointF(-1, 0), true);
    QCOMPARE(fingerOf(kGamepadLeftStick), QPointF(540, 360));
    mgr()->handleLStick(QPointF(0, 0), false);
    QVERIFY(mgr()->isLeftStickActive());
    QTRY_VERIFY(!mgr()->isLeftStickActive());
    QVERIFY(!fx->input->hasKeyPoints(kGamepadLeftStick + kGamepadKeyBase));

    // A stick the configuration lacks is ignored.
    mgr()->clear();
    mgr()->handleLStick(QPointF(1, 0), true);
    QVERIFY(!mgr()->isLeftStickActive());
}

void TestJoystickMgr::leftStickWaitsForTheAppsStartDelay()
{
    // The delay is stored per app, so it is entered under the app that the host reports.
    store.gamepadTimeouts.insert(fx->host.app, 0);
    mgr()->setLStick(QPointF(0.5, 0.5), 0.078125f);
    mgr()->handleLStick(QPointF(1, 0), true);
    mgr()->handleLStick(QPointF(0.5, 0), true);
    // Even a delay of 0 queues the targets until the event loop runs.
    QCOMPARE(fingerOf(kGamepadLeftStick), QPointF(640, 360));
    // Drops the line of the finger put down at the centre. The two lines counted below are then
    // the two queued targets, 740 and 690, so the earlier one isn't skipped.
    fx->host.takeLines();
    QTRY_COMPARE(fingerOf(kGamepadLeftStick), QPointF(690, 360));
    QCOMPARE(fx->host.lines.size(), 2);
}

void TestJoystickMgr::rightStickDragsInStrokes()
{
    // 0.15625 * 1280 = 200 px is the length of one stroke.
    mgr()->setRStick(QPointF(0.5, 0.5), 0.15625f, 0.15625f, 1.0f);
    mgr()->handleRStick(QPointF(1, 0), true);
    QVERIFY(mgr()->isRightStickTimerActive());
    // Ticks by hand: 10 px per tick, lifted in the first tick beyond 200 px.
    for (int tick = 0; tick <= 20; ++tick) {
        mgr()->updateRStick();
        QCOMPARE(fingerOf(kGamepadRightStick), QPointF(640 + 10 * tick, 360));
    }
    mgr()->updateRStick();
    QCOMPARE(fingerOf(kGamepadRightStick), QPointF(-1, -1));
    // The tick after the lift starts the next stroke from the centre again.
    mgr()->updateRStick();
    QCOMPARE(fingerOf(kGamepadRightStick), QPointF(640, 360));
    QCOMPARE(mgr()->rightStickPeriod(), 5);

    // Letting go lifts the finger within the call, unlike the left stick with its 100 ms of grace.
    mgr()->handleRStick(QPointF(0, 0), false);
    QVERIFY(!mgr()->isRightStickTimerActive());
    QCOMPARE(fingerOf(kGamepadRightStick), QPointF(-1, -1));
}

// Between 0 and 1 the period falls as the sensitivity grows: 45 at 0, 25 at 0.5, 15 at 0.75 and 5
// at 1. Values outside that range, here 1.2 and -0.1, get 15.
void TestJoystickMgr::rightStickPeriods_data()
{
    QTest::addColumn<float>("sensitivity");
    QTest::addColumn<int>("period");
    QTest::newRow("0.5") << 0.5f << 25;
    QTest::newRow("1.2") << 1.2f << 15;
    QTest::newRow("1.0") << 1.0f << 5;
    QTest::newRow("0.75") << 0.75f << 15;
    QTest::newRow("0.0") << 0.0f << 45;
    QTest::newRow("negative") << -0.1f << 15;
}

void TestJoystickMgr::rightStickPeriods()
{
    QFETCH(float, sensitivity);
    QFETCH(int, period);
    QCOMPARE(JoystickMgr::calcRStickTimeout(sensitivity), period);
}

void TestJoystickMgr::buttonsTapOrRunTheirMacro()
{
    MacroTestHost macros;
    // Positions are stored under control numbers that count from 1, while handleBtn() takes
    // indexes from 0, so handleBtn(0) uses the position of control 1: 0.25 * 1280 = 320.
    mgr()->setPos(1, QPointF(0.25, 0.5));
    mgr()->setPos(2, QPointF(0.75, 0.5));
    mgr()->setPos(kGamepadHatLeft, QPointF(0.1, 0.1));
    // Control 2 has a position as well, but the macro takes precedence: pressing it must send no
    // touch at all.
    MacrosTouchMgr::getInstance()->setJoyMacro(2, "delay 9");

    mgr()->handleBtn(0, true);
    QCOMPARE(fingerOf(1), QPointF(320, 360));
    mgr()->handleBtn(0, false);
    QCOMPARE(fingerOf(1), QPointF(-1, -1));
    mgr()->handlePov(kGamepadHatLeft, true);
    QCOMPARE(fingerOf(kGamepadHatLeft), QPointF(128, 72));
    mgr()->handlePov(kGamepadHatLeft, false);
    // One touch and one lift each for the button and the hat.
    QCOMPARE(fx->host.lines.size(), 4);

    fx->host.takeLines();
    mgr()->handleBtn(1, true);
    mgr()->handleBtn(1, false);
    QTRY_COMPARE(macros.peekLog(), QStringList{"sleep 9"});
    macros.clear();
    // The log can show the sleep before the macro has ended, so its end is awaited before the
    // lines are checked.
    QTRY_VERIFY(!MacrosTouchMgr::getInstance()->isRunning(kGamepadKeyBase + 2));
    QCOMPARE(fx->host.takeLines(), QByteArray());
}

void TestJoystickMgr::combinationButtonFollowsTheRightStick()
{
    mgr()->setRStick(QPointF(0.5, 0.5), 0.15625f, 0.15625f, 1.0f);
    // Control 2 is entered twice on purpose; the repeat must not change how it behaves.
    mgr()->setCombBtn(2);
    mgr()->setCombBtn(3);
    mgr()->setCombBtn(2);
    mgr()->setPos(2, QPointF(0.25, 0.25));
    mgr()->setPos(3, QPointF(0.75, 0.75));

    mgr()->handleBtn(1, true);
    // Control numbers again count from 1: index 1 is control 2. The first combination button held
    // keeps the role until it is released.
    QCOMPARE(mgr()->heldCombButton(), 2);
    // The second one only taps its own point.
    mgr()->handleBtn(2, true);
    QCOMPARE(mgr()->heldCombButton(), 2);
    QCOMPARE(fingerOf(3), QPointF(960, 540));

    mgr()->handleRStick(QPointF(1, 0), true);
    // The stick now steers the button's finger: a full push puts it 100 px from its own point, 320
    // + 100 = 420, and no stroke timer runs.
    QCOMPARE(fingerOf(2), QPointF(420, 180));
    QVERIFY(!mgr()->isRightStickTimerActive());
    mgr()->handleRStick(QPointF(0, 0), false);
    // Centring the stick brings the finger back to the button's point without lifting it, since
    // the button is still held.
    QCOMPARE(fingerOf(2), QPointF(320, 180));
    QCOMPARE(fingerOf(kGamepadRightStick), QPointF(-1, -1));

    mgr()->handleBtn(1, false);
    QCOMPARE(mgr()->heldCombButton(), 0);
    // With no combination button held, 0, the stick goes back to dragging its own finger.
    mgr()->handleRStick(QPointF(1, 0), true);
    QVERIFY(mgr()->isRightStickTimerActive());
    QCOMPARE(fingerOf(2), QPointF(-1, -1));
}

void TestJoystickMgr::unpositionedControlsAreIgnored()
{
    // A position of 0, 0 counts as not set. Button index 5 and the right stick have no
    // configuration at all, and all three must stay without a touch.
    mgr()->setPos(kGamepadHatUp, QPointF(0, 0));
    mgr()->handlePov(kGamepadHatUp, true);
    mgr()->handleBtn(5, true);
    mgr()->handleRStick(QPointF(1, 0), true);
    QCOMPARE(fx->host.takeLines(), QByteArray());
    QVERIFY(!mgr()->isRightStickTimerActive());
}

QTEST_MAIN(TestJoystickMgr)
#include "tst_joystickmgr.moc"
