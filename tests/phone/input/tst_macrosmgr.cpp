#include "InputTestFixture.h"
#include "MacroTestHost.h"
#include "input/MacrosTouchMgr.h"

#include <QSemaphore>
#include <QtTest>

// The macro keys manager with real macro threads: which presses start a
// script, the registry of running scripts, and the fingers scripts hold.
class TestMacrosMgr : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        fx.reset(new InputEngineFixture);
        mgr()->clear();
        host.reset(new MacroTestHost);
        host->geometry = {1000, 1000, QPoint()};
    }
    void cleanup()
    {
        gateOpen = true;
        gate.release(1000);
        QTRY_VERIFY(noScriptRuns());
        host.reset();
        mgr()->clear();
        fx.reset();
        gate.acquire(gate.available());
    }

    void onePressStartsOneScript();
    void pointerAndGamepadKeysStartScripts();
    void touchesReachThePhone();
    void clearLeavesRunningScriptsAlone();
    void loopStopEndsTheScriptOfAKey();
    void joyMacroOfAnEmptyTextIsRemoved();

private:
    static MacrosTouchMgr *mgr() { return MacrosTouchMgr::getInstance(); }
    bool noScriptRuns() const
    {
        for (int key : {int(Qt::Key_K), int(Qt::Key_J), int(kKeyMouseRight), int(kKeyWheelDown), kGamepadKeyBase + 3}) {
            if (mgr()->isRunning(key))
                return false;
        }
        return true;
    }
    // Every wait of a script blocks until the test lets it go on.
    void holdScripts()
    {
        gateOpen = false;
        passedWaits = 0;
        host->onSleep = [this] {
            if (!gateOpen)
                gate.acquire();
            ++passedWaits;
        };
    }

    std::unique_ptr<InputEngineFixture> fx;
    std::unique_ptr<MacroTestHost> host;
    QSemaphore gate;
    std::atomic<bool> gateOpen{false};
    std::atomic<int> passedWaits{0};
};

void TestMacrosMgr::onePressStartsOneScript()
{
    holdScripts();
    mgr()->setMacro(Qt::Key_K, "delay 1");
    QVERIFY(!mgr()->keyPress(Qt::Key_J, false));
    QVERIFY(mgr()->keyPress(Qt::Key_K, false));
    QVERIFY(mgr()->isRunning(Qt::Key_K));
    QTRY_COMPARE(host->peekLog(), QStringList{"sleep 1"});
    host->clear();
    // Further presses, auto-repeats and releases are taken and start nothing.
    QVERIFY(mgr()->keyPress(Qt::Key_K, false));
    QVERIFY(mgr()->keyPress(Qt::Key_K, true));
    QVERIFY(mgr()->keyRelease(Qt::Key_K));
    QVERIFY(!mgr()->keyRelease(Qt::Key_J));
    gate.release();
    QTRY_VERIFY(!mgr()->isRunning(Qt::Key_K));
    QCOMPARE(host->takeLog(), QStringList());

    // Once finished, the next press runs the script afresh.
    QVERIFY(mgr()->keyPress(Qt::Key_K, false));
    QTRY_COMPARE(host->peekLog(), QStringList{"sleep 1"});
    host->clear();
    gate.release();
    QTRY_VERIFY(!mgr()->isRunning(Qt::Key_K));
}

void TestMacrosMgr::pointerAndGamepadKeysStartScripts()
{
    mgr()->setMacro(kKeyMouseRight, "delay 1");
    mgr()->setMacro(kKeyWheelDown, "delay 2");
    mgr()->setJoyMacro(3, "delay 3");
    QMouseEvent left = mouseEvent(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    QMouseEvent right = mouseEvent(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    QMouseEvent rightUp = mouseEvent(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
    QWheelEvent up = wheelEvent(120);
    QWheelEvent down = wheelEvent(-120);
    QVERIFY(!mgr()->mousePress(&left));
    QVERIFY(mgr()->mousePress(&right));
    QVERIFY(mgr()->mouseRelease(&rightUp));
    QVERIFY(!mgr()->wheel(&up));
    QVERIFY(mgr()->wheel(&down));
    QVERIFY(!mgr()->joyButton(kGamepadKeyBase + 4, true));
    QVERIFY(mgr()->joyButton(kGamepadKeyBase + 3, true));
    QVERIFY(mgr()->joyButton(kGamepadKeyBase + 3, false));
    QTRY_VERIFY(noScriptRuns());
    QStringList log = host->takeLog();
    log.sort();
    QCOMPARE(log, (QStringList{"sleep 1", "sleep 2", "sleep 3"}));
}

void TestMacrosMgr::touchesReachThePhone()
{
    mgr()->setMacro(Qt::Key_K, "size 1000 1000\ntouch 100 200\nkeydown 5 6 7");
    QVERIFY(mgr()->keyPress(Qt::Key_K, false));
    QTRY_VERIFY(!mgr()->isRunning(Qt::Key_K));
    QTRY_COMPARE(fx->host.lines.join(), QByteArray("MULTI2:1:0:0:100:200:0\n"
                                                  "MULTI2:1:0:-1:-1:-1:2\n"
                                                  "MULTI2:1:0:0:5:6:0\n"));
    fx->host.takeLines();
    // The virtual key's finger is kept apart from real keys.
    QCOMPARE(mgr()->currentPoints().keys(), QList<int>{7 + kMacroPointOffset});
    mgr()->removeKeyPoint(7);
    QCOMPARE(fx->host.takeLines(), QByteArray("MULTI2:1:0:-1:-1:-1:2\n"));
}

void TestMacrosMgr::clearLeavesRunningScriptsAlone()
{
    holdScripts();
    mgr()->setMacro(Qt::Key_K, "delay 1\ndelay 2");
    QVERIFY(mgr()->keyPress(Qt::Key_K, false));
    QTRY_COMPARE(host->peekLog(), QStringList{"sleep 1"});
    host->clear();
    mgr()->clear();
    QVERIFY(!mgr()->isMapped(Qt::Key_K));
    QVERIFY(!mgr()->isRunning(Qt::Key_K));
    // The script goes on to its end.
    gate.release();
    QTRY_COMPARE(host->peekLog(), QStringList{"sleep 2"});
    host->clear();
    gate.release();
    // Past its last wait, so the next script's wait is the only one.
    QTRY_COMPARE(passedWaits.load(), 2);
    // A script that outlived clear() leaves the entry of a later one alone.
    mgr()->setMacro(Qt::Key_K, "delay 3");
    QVERIFY(mgr()->keyPress(Qt::Key_K, false));
    QTRY_COMPARE(host->peekLog(), QStringList{"sleep 3"});
    host->clear();
    QTest::qWait(20);
    QVERIFY(mgr()->isRunning(Qt::Key_K));
    gate.release();
    QTRY_VERIFY(!mgr()->isRunning(Qt::Key_K));
}

void TestMacrosMgr::loopStopEndsTheScriptOfAKey()
{
    holdScripts();
    mgr()->setMacro(Qt::Key_K, "loop 1000\ndelay 1\nloopend");
    mgr()->setMacro(Qt::Key_J, "loopstop k");
    QVERIFY(mgr()->keyPress(Qt::Key_K, false));
    QTRY_COMPARE(host->peekLog(), QStringList{"sleep 1"});
    host->clear();
    // A loopstop aimed at a key that runs nothing is ignored.
    mgr()->stopLoop(Qt::Key_F1);
    QVERIFY(mgr()->keyPress(Qt::Key_J, false));
    QTRY_VERIFY(!mgr()->isRunning(Qt::Key_J));
    gate.release(2);
    QTRY_VERIFY(!mgr()->isRunning(Qt::Key_K));
    // The pass under way ends; no further pass starts.
    QVERIFY(host->takeLog().size() <= 2);
}

void TestMacrosMgr::joyMacroOfAnEmptyTextIsRemoved()
{
    mgr()->setJoyMacro(5, "delay 1");
    QVERIFY(mgr()->isMapped(kGamepadKeyBase + 5));
    QCOMPARE(mgr()->macroLines(kGamepadKeyBase + 5), (QStringList{"size 1000 1000", "delay 1"}));
    mgr()->setJoyMacro(5, QString());
    QVERIFY(!mgr()->isMapped(kGamepadKeyBase + 5));
    // A text of comments only keeps the key mapped with an empty script.
    mgr()->setMacro(Qt::Key_K, "# nothing");
    QVERIFY(mgr()->isMapped(Qt::Key_K));
    QVERIFY(mgr()->keyPress(Qt::Key_K, false));
    QTRY_VERIFY(!mgr()->isRunning(Qt::Key_K));
}

QTEST_MAIN(TestMacrosMgr)
#include "tst_macrosmgr.moc"
