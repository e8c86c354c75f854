/*
 * Runs macro scripts through MacrosThread and compares the ordered log of what they would send and
 * how long they would wait. MacroTestHost records the waits and sends, supplies the overlay
 * geometry and the random number, and calls onSleep at each wait, which is how a test changes key
 * state or raises a stop flag in the middle of a script. The touch managers are shared singletons,
 * so the macros are cleared before and after each test.
 */
#include "InputTestFixture.h"
#include "MacroTestHost.h"
#include "input/MacrosTouchMgr.h"

#include <QtTest>

// The macro language run line by line on the test's thread, with waits and
// sends recorded instead of done.
class TestMacroThread : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        fx.reset(new InputEngineFixture);
        MacrosTouchMgr::getInstance()->clear();
        host.reset(new MacroTestHost);
    }
    void cleanup()
    {
        host.reset();
        MacrosTouchMgr::getInstance()->clear();
        fx.reset();
    }

    void lines_data();
    void lines();
    void swipeGoesInTenSteps();
    void randomDelaysStayWithinFiveMs();
    void onKeyUpWaitsForTheRelease();
    void holdingTheKeyRepeatsTheLastBlock();
    void gamepadAndWheelTriggersNeverRepeat();
    void loopStopFlagEndsBeforeTheNextLine();
    void mapKeyTapsWhatOtherManagersMap();
    void mapKeyRunsAnotherMacroInline();
    void mapKeyInsideALoopReplaysTheCalledScript();

private:
    std::unique_ptr<InputEngineFixture> fx;
    std::unique_ptr<MacroTestHost> host;
};

namespace {
// Qt::Key_K is 75, the finger id in the literal "press 75" entries below.
const int kTrigger = Qt::Key_K;

// The log of one tap: a script's touch uses the trigger key as its finger id and holds for 50 ms
// unless told otherwise.
QStringList tap(const QString &point, int hold = 50)
{
    return {QStringLiteral("press %1 %2").arg(kTrigger).arg(point), QStringLiteral("sleep %1").arg(hold),
            QStringLiteral("release %1").arg(kTrigger)};
}
} // namespace

void TestMacroThread::lines_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("log");
    // Header 1280 × 720 on the 640 × 360 overlay at (10, 20).
    QTest::newRow("tap scaled") << QStringList{"touch 100 100"} << tap("60,70");
    // A third value is the hold time and replaces the 50 ms.
    QTest::newRow("hold") << QStringList{"touch 100 100 300"} << tap("60,70", 300);
    QTest::newRow("too few values") << QStringList{"touch 100", "swipe 1 2 3"} << QStringList();
    // Four values are two points: the same finger is pressed again at the second without a release
    // between. x 200 halves to 100, plus the overlay's 10, gives 110.
    QTest::newRow("jump path")
        << QStringList{"touch 0 0 200 0"}
        << QStringList{"press 75 10,20", "sleep 100", "press 75 110,20", "sleep 100", "sleep 50", "release 75"};
    // The fifth value replaces the 100 ms wait after each point; the last 50 ms before the release
    // stay.
    QTest::newRow("jump path with time")
        << QStringList{"touch 0 0 200 0 600"}
        << QStringList{"press 75 10,20", "sleep 600", "press 75 110,20", "sleep 600", "sleep 50", "release 75"};
    // The double blank leaves an empty first field that reads as 0, so x is 0, y is 100 and 200
    // becomes the hold time.
    QTest::newRow("empty first value") << QStringList{"touch  100 200"} << tap("10,70", 200);
    QTest::newRow("word prefix runs touch") << QStringList{"touchdown 100 100"} << tap("60,70");
    QTest::newRow("delay") << QStringList{"delay 100"} << QStringList{"sleep 100"};
    // The host's preset random number falls in the middle of the range here, so the wait stays
    // 100.
    QTest::newRow("delay random") << QStringList{"delay 100 random"} << QStringList{"sleep 100"};
    QTest::newRow("delay not a number") << QStringList{"delay abc", "Delay 100"} << QStringList();
    // A wait below zero is skipped altogether and leaves no sleep entry, yet the finger is still
    // pressed and released.
    QTest::newRow("negative waits are none")
        << QStringList{"delay -20", "touch 100 100 -5"}
        << QStringList{"press 75 60,70", "release 75"};
    QTest::newRow("keypress letter")
        << QStringList{"keypress a"} << QStringList{"line KBDPR:30:1", "sleep 100", "line KBDRL:30:1"};
    // Names are looked up without regard to case, and each press is kept down for 100 ms.
    QTest::newRow("keypress return and pause")
        << QStringList{"keypress RETURN", "keypress Pause"}
        << QStringList{"line KBDPR:28:1", "sleep 100", "line KBDRL:28:1", "line KBDPR:69:1", "sleep 100",
                       "line KBDRL:69:1"};
    // MENU and JOY_A send nothing: neither is one of the three phone buttons handled here, and
    // neither yields a key line.
    QTest::newRow("keypress buttons")
        << QStringList{"keypress back", "keypress HOME", "keypress recentapps", "keypress MENU", "keypress JOY_A"}
        << QStringList{"back", "home", "recent"};
    QTest::newRow("input trimmed") << QStringList{"input   hello world  "} << QStringList{"text hello world"};
    // The 50 ms gap falls between passes only, so three passes have two gaps.
    QTest::newRow("loop three times")
        << QStringList{"loop 3", "touch 100 100", "loopend"}
        << tap("60,70") + QStringList{"sleep 50"} + tap("60,70") + QStringList{"sleep 50"} + tap("60,70");
    QTest::newRow("loop 0 and bare loop once")
        << QStringList{"loop 0", "touch 100 100", "loopend", "loop", "delay 7", "loopend"}
        << tap("60,70") + QStringList{"sleep 7"};
    // Later passes replay touches but not keydown, which would otherwise press finger 7 again.
    QTest::newRow("keydown only in the first pass")
        << QStringList{"loop 2", "keydown 100 100 7", "touch 100 100", "loopend"}
        << QStringList{"down 7 60,70"} + tap("60,70") + QStringList{"sleep 50"} + tap("60,70");
    QTest::newRow("open block finished at the end")
        << QStringList{"loop 2", "touch 100 100"} << tap("60,70") + QStringList{"sleep 50"} + tap("60,70");
    // The block is remembered after its loop has ended, so a stray loopend adds one more pass: two
    // from the loop and one from the extra line.
    QTest::newRow("second loopend runs the block again")
        << QStringList{"loop 2", "touch 100 100", "loopend", "loopend"}
        << tap("60,70") + QStringList{"sleep 50"} + tap("60,70") + QStringList{"sleep 50"} + tap("60,70");
    QTest::newRow("loopend before any loop") << QStringList{"loopend"} << QStringList();
    // The fourth value is a wait before the move: left out means no wait, and one that is no
    // number counts as 50.
    QTest::newRow("keymove waits")
        << QStringList{"keymove 10 10 1 abc", "keymove 10 10 1", "keymove 10 10 1 30"}
        << QStringList{"sleep 50", "move 1 15,25", "move 1 15,25", "sleep 30", "move 1 15,25"};
    // Unlike touch, these words drop the whole line when a field is no number, so only "keyup 4"
    // and the full mousemove act.
    QTest::newRow("strict fields")
        << QStringList{"keydown 1 x 3", "keyup z", "mousemove 1", "keyup 4", "mousemove 100 100"}
        << QStringList{"up 4", "mouse 60,70"};
    QTest::newRow("shoot and mouse words")
        << QStringList{"entershoot", "exitshoot", "switchshoot", "mouseshow", "mousehide", "enablemovebymouse",
                       "disablemovebymouse", "Touch 1 1"}
        << QStringList{"shoot on", "shoot off", "shoot switch", "mouseshow", "mousehide", "movebymouse on",
                       "movebymouse off"};
    // The name is matched in lower case too, and an unknown one is ignored.
    QTest::newRow("loopstop by name")
        << QStringList{"loopstop f1", "loopstop nokey"} << QStringList{QStringLiteral("loopstop %1").arg(Qt::Key_F1)};
    // The trigger is not held here, so there is no release to wait for.
    QTest::newRow("onkeyup alone returns") << QStringList{"onkeyup", "delay 1"} << QStringList{"sleep 1"};
    // Numbers at the edge of int: the longest wait, a point held far off.
    QTest::newRow("longest random delay")
        << QStringList{"delay 2147483647 random"} << QStringList{"sleep 2147483647"};
    // Each axis is limited to 16777216 either way, so the scaled result stays well within int.
    QTest::newRow("point far off the screen")
        << QStringList{"mousemove 2147483647 -2147483648"} << QStringList{"mouse 16777216,-16777216"};
}

void TestMacroThread::lines()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, log);
    // Every script gets the same 1280 × 720 header, so points are halved and then shifted by (10,
    // 20).
    QCOMPARE(host->run(kTrigger, QStringList{"size 1280 720"} + script), log);

    // A header of 0 or no number, or a short one, runs nothing.
    for (const char *header : {"size 0 720", "size abc 720", "size 1280", "sizes"})
        QCOMPARE(host->run(kTrigger, QStringList{QLatin1String(header)} + script), QStringList());
}

void TestMacroThread::swipeGoesInTenSteps()
{
    // Overlay and header have the same size and no offset, so script points equal window points.
    host->geometry = {1280, 720, QPoint()};
    QStringList expected{"press 75 0,0", "sleep 100"};
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("press 75 %1,0").arg(10 * i) << "sleep 100";
    expected << "sleep 50" << "release 75";
    // The 1000 ms are shared out over ten steps of 100 ms and 10 pixels each; the starting press
    // has a 100 ms wait of its own.
    QCOMPARE(host->run(kTrigger, {"size 1280 720", "swipe 0 0 100 0 1000"}), expected);
}

void TestMacroThread::randomDelaysStayWithinFiveMs()
{
    // The random number is added and 5 taken off: 100 + 0 - 5 gives 95, while 3 + 0 - 5 is below
    // zero and is not waited at all.
    host->random = 0;
    QCOMPARE(host->run(kTrigger, {"size 1 1", "delay 100 random", "delay 3 random"}), QStringList{"sleep 95"});
    // The top of the range: 100 + 10 - 5 gives 105.
    host->random = 10;
    QCOMPARE(host->run(kTrigger, {"size 1 1", "delay 100 random"}), QStringList{"sleep 105"});
    // A one-pixel frame scales a script's largest number far past any screen.
    QCOMPARE(host->run(kTrigger, {"size 1 1", "mousemove 2147483647 1"}), QStringList{"mouse 16777216,380"});
}

void TestMacroThread::onKeyUpWaitsForTheRelease()
{
    fx->keys.set(kTrigger, true);
    int sleeps = 0;
    // onkeyup polls the key every 50 ms. Letting go during the third wait ends it, hence three
    // sleeps before "up 9".
    host->onSleep = [&] {
        if (++sleeps == 3)
            fx->keys.set(kTrigger, false);
    };
    QCOMPARE(host->run(kTrigger, {"size 1 1", "onkeydown", "onkeyup", "keyup 9"}),
             (QStringList{"sleep 50", "sleep 50", "sleep 50", "up 9"}));
}

void TestMacroThread::holdingTheKeyRepeatsTheLastBlock()
{
    fx->keys.set(kTrigger, true);
    int sleeps = 0;
    // Released during the second repeat pass.
    host->onSleep = [&] {
        // The waits run 5, 50, 5, 50: the fourth is the gap before the second repeat. Letting go
        // there does not cancel that repeat, so one more "sleep 5" follows.
        if (++sleeps == 4)
            fx->keys.set(kTrigger, false);
    };
    // The script first runs to its end, then only the loop block is repeated, so "up 1" appears
    // once.
    QCOMPARE(host->run(kTrigger, {"size 1 1", "loop", "delay 5", "loopend", "keyup 1"}),
             (QStringList{"sleep 5", "up 1", "sleep 50", "sleep 5", "sleep 50", "sleep 5"}));
}

void TestMacroThread::gamepadAndWheelTriggersNeverRepeat()
{
    for (int trigger : {kGamepadKeyBase + 1, kGamepadKeyBase + 36, int(kKeyWheelUp)}) {
        // The trigger is reported as held for the whole run, so a repeat would show up in the log,
        // or never end.
        fx->keys.set(trigger, true);
        QCOMPARE(host->run(trigger, {"size 1 1", "loop", "delay 5", "loopend"}), QStringList{"sleep 5"});
    }
    // The right button repeats while held, as keys do.
    fx->keys.set(kKeyMouseRight, true);
    int sleeps = 0;
    host->onSleep = [&] {
        // Released in the 50 ms gap, which still lets the repeat that follows it run.
        if (++sleeps == 2)
            fx->keys.set(kKeyMouseRight, false);
    };
    QCOMPARE(host->run(kKeyMouseRight, {"size 1 1", "loop", "delay 5", "loopend"}),
             (QStringList{"sleep 5", "sleep 50", "sleep 5"}));
}

void TestMacroThread::loopStopFlagEndsBeforeTheNextLine()
{
    // StartLater keeps the script from running by itself; runScript() then runs it on the test's
    // thread, so the log is complete when the call returns.
    MacrosThread thread(kTrigger, {"size 1 1", "delay 1", "delay 2", "loop 5", "delay 3", "loopend"},
                        MacrosThread::StartLater);
    int sleeps = 0;
    host->onSleep = [&] {
        // Raised inside the first wait: that line finishes, and neither "delay 2" nor the loop is
        // reached.
        if (++sleeps == 1)
            emit thread.sigSetLoopStopFlag();
    };
    thread.runScript();
    QCOMPARE(host->takeLog(), QStringList{"sleep 1"});

    // Within a loop: the pass under way ends, no further pass starts.
    MacrosThread looping(kTrigger, {"size 1 1", "loop 5", "delay 3", "delay 4", "loopend"}, MacrosThread::StartLater);
    sleeps = 0;
    host->onSleep = [&] {
        // The third wait is the gap between passes, so the stop lands after a full pass and before
        // the second begins.
        if (++sleeps == 3)
            emit looping.sigSetLoopStopFlag();
    };
    looping.runScript();
    QCOMPARE(host->takeLog(), (QStringList{"sleep 3", "sleep 4", "sleep 50"}));
}

void TestMacroThread::mapKeyTapsWhatOtherManagersMap()
{
    // Window points with fractions are tapped as they are.
    SingleTouchMgr::getInstance()->setKey(Qt::Key_Q, {QPointF(33.5, 44.25), QPointF(1, 1)});
    // A track of several points is drawn with one finger: 50 ms after each point, then another 50
    // ms before the release. A track of one point, as for Z, is a plain tap.
    SwipeTouchMgr::getInstance()->setTrack(Qt::Key_W, {QPointF(1, 2), QPointF(3, 4), QPointF(5, 6)});
    SwipeTouchMgr::getInstance()->setTrack(Qt::Key_Z, {QPointF(7, 8)});
    // A key mapped without points gives nothing to tap, the same as an unknown name.
    SingleTouchMgr::getInstance()->setKey(Qt::Key_X, {});
    const QStringList expected = tap("33.5,44.25") +
                                 QStringList{"press 75 1,2", "sleep 50", "press 75 3,4", "sleep 50", "press 75 5,6",
                                             "sleep 50", "sleep 50", "release 75"} +
                                 tap("7,8");
    // Only the first point of Q is tapped, and the 1 × 1 header does not scale these points.
    QCOMPARE(host->run(kTrigger, {"size 1 1", "mapkey q", "mapkey W", "mapkey z", "mapkey x", "mapkey nokey"}),
             expected);
}

void TestMacroThread::mapKeyRunsAnotherMacroInline()
{
    MacrosTouchMgr *mgr = MacrosTouchMgr::getInstance();
    mgr->setMacro(Qt::Key_E, "size 100 100\ntouch 100 100");
    // A macro on the trigger itself makes "mapkey k" a call to its own key; the log shows no
    // "sleep 1", so it is not run.
    mgr->setMacro(kTrigger, "delay 1");
    // The called lines use the caller's frame and trigger.
    QCOMPARE(host->run(kTrigger, {"size 1280 720", "mapkey e", "mapkey k"}), tap("60,70"));
    // An inline call leaves no entry in the registry of running scripts.
    QVERIFY(!mgr->isRunning(Qt::Key_E));

    // A key whose script runs already is not run again.
    mgr->setRunning(Qt::Key_E, nullptr);
    // With E marked as running, mapkey skips it and the log stays empty.
    QCOMPARE(host->run(kTrigger, {"size 1280 720", "mapkey e"}), QStringList());
    mgr->finishThread(Qt::Key_E);
}

void TestMacroThread::mapKeyInsideALoopReplaysTheCalledScript()
{
    MacrosTouchMgr::getInstance()->setMacro(Qt::Key_E, "size 1280 720\ntouch 100 100\nkeyup 3");
    // Pass 2 replays the recorded touch (not keyup), then runs E again.
    const QStringList expected =
        tap("60,70") + QStringList{"up 3", "sleep 50"} + tap("60,70") + tap("60,70") + QStringList{"up 3"};
    // Lines of the called script join the caller's loop block. Pass 1 logs the tap and "up 3";
    // after the 50 ms gap, pass 2 logs the replayed tap, then the tap and "up 3" of the new call.
    QCOMPARE(host->run(kTrigger, {"size 1280 720", "loop 2", "mapkey e", "loopend"}), expected);
}

QTEST_MAIN(TestMacroThread)
#include "tst_macrothread.moc"
