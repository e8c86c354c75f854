/*
 * Drives SkillTouchMgr without a real phone, mouse or clock and checks where its finger lands. A
 * test registers a skill with setSkill(), sends key or mouse events and steps the drag by calling
 * the timer handler by hand; the finger's place is then read back from the fixture's input object.
 * Fixture and cursor are new for each test, but the manager is a singleton the tests share, so
 * init() gives it a clock and asks for a reload, and cleanup() takes the clock away. Settings per
 * package come from a fake store that lives as long as the test object.
 */
#include "FakeCursorController.h"
#include "FakeKeymapStore.h"
#include "InputTestFixture.h"
#include "keymap/MobaConfigCache.h"

#include <QThread>
#include <QtTest>

#include <atomic>

namespace {
const QString kCastPlain = QStringLiteral("com.example.game");
const QString kCastArena = QStringLiteral("com.example.arena");
const QString kBroken = QStringLiteral("com.example.broken");
const QString kQuick = QStringLiteral("com.example.quick");
const QPointF kCastCentre(800, 800);
// With the default geometry the hero stands at (500, 5417) on a 1000 by
// 10000 overlay, so cursor places relative to it are whole pixels. The
// cursor stays a pixel below the hero's row: in float the row is a hair off
// 5417, and a hair above turns the divisor to 169.
const QPoint kHero(500, 5417);

SkillTouchMgr *skill()
{
    return SkillTouchMgr::getInstance();
}

// Two decimals hide float noise, so positions can be compared as exact text: 826.244 becomes
// "826.24".
QString castText(const QPointF &p)
{
    return QString("%1,%2").arg(p.x(), 0, 'f', 2).arg(p.y(), 0, 'f', 2);
}
} // namespace

class TestSkillCast : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A default-constructed entry is enough for the arena rules to apply to this package;
        // kCastPlain gets none and covers the ordinary path.
        store.mobaConfigs.insert(kCastArena, MobaConfig());
        MobaConfig broken;
        // The divisor is slope × atan + offset, so with both fields 0 it is 0 at any cursor angle.
        // The "zero divisor" row relies on this.
        broken.atan2 = 0;
        broken.atanOffset2 = 0;
        store.mobaConfigs.insert(kBroken, broken);
        store.tchsAlgorithm.insert(kQuick, {{2, 2 | 4}});
        // Passed by address, so the store has to be a member that outlives this function.
        KeymapStore::setCurrent(&store);
        MobaConfigCache::instance()->setMappedPackage(kCastArena, kCastArena);
        MobaConfigCache::instance()->setMappedPackage(kBroken, kBroken);
    }
    void init()
    {
        fx.reset(new InputEngineFixture);
        cursor.reset(new FakeCursorController);
        fx->host.width = 1000;
        fx->host.height = 10000;
        fx->host.app = kCastPlain;
        // Time stands still unless a test assigns clockMs. The lambda reads it through this, so it
        // must not stay in the singleton after the test object is gone.
        skill()->setClock([this] { return clockMs; });
        // Settings read for one app stay in use until a reload is requested, so those of an
        // earlier test could otherwise carry over.
        skill()->setReloadPending(true);
        clockMs = 0;
        cursorAt(QPoint(100, 1));
    }
    void cleanup()
    {
        skill()->setClock(nullptr);
        cursor.reset();
        fx.reset();
    }

    void step_data();
    void step();
    void castCentreSnapsToTheColumns();
    void dragReachesTheTargetInNineMoves();
    void earlyReleaseReaimsAndLifts();
    void quickTapLiftsWhileHeld();
    void twoPressCast();
    void cancelHoldsItsMinimum();
    void cancelWithoutSkillIsConsumed();
    void appBitsShortenTheDrag();
    void macroThreadsReadWhileSlotsChange();

private:
    void cursorAt(const QPoint &fromHero) { cursor->setPosition(kHero + fromHero); }
    // Gives the first touch point of the skill source, or "up" when it has none, so one text
    // comparison covers both position and lift.
    QString finger() const
    {
        const QList<QPointF> p = fx->input->keyPoints(kSourceSkill);
        return p.isEmpty() ? QStringLiteral("up") : castText(p.first());
    }
    // Runs drag ticks until the timer stops; the interval before each tick.
    QList<int> drag(QStringList *seen = nullptr, int maxTicks = 20)
    {
        QList<int> intervals;
        // maxTicks ends the loop if the timer never stops. The interval is read before the tick
        // because the tick may set a new one.
        for (int i = 0; i < maxTicks && skill()->isDragTimerActive(); ++i) {
            intervals << skill()->dragTimerInterval();
            skill()->timerUpdateSkillPos();
            if (seen)
                *seen << finger();
        }
        return intervals;
    }

    FakeKeymapStore store;
    std::unique_ptr<InputEngineFixture> fx;
    std::unique_ptr<FakeCursorController> cursor;
    qint64 clockMs = 0;
};

// Totals are for the whole drag. Horizontal offsets weigh 2.9 and vertical ones 4; both are then
// multiplied by 10 and divided by the angle divisor and the range. For the far arena row the
// default formula would give 5000 × 4 × 10 / 122 / 0.65, about 2522, which is why the limit of
// 1800 shows there.
void TestSkillCast::step_data()
{
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("config");
    QTest::addColumn<float>("range");
    QTest::addColumn<int>("features");
    QTest::addColumn<QPoint>("cursorFromHero");
    QTest::addColumn<QPointF>("total");
    // 100 × 2.9 × 10 / 170 / 0.65
    QTest::newRow("default, right of the hero") << kCastPlain << "" << 0.65f << 0 << QPoint(100, 1)
                                                << QPointF(26.244, 0.362);
    // Feature 8 mirrors the offset: (-100, -1) counts as (100, 1), hence the same total as the
    // first row.
    QTest::newRow("reversed") << kCastPlain << "" << 0.65f << 8 << QPoint(-100, -1) << QPointF(26.244, 0.362);
    // Straight above: no x part; divisor trunc(atan(inf) × -30 + 170) = 122.
    QTest::newRow("straight above") << kCastPlain << "" << 0.65f << 0 << QPoint(0, -100)
                                    << QPointF(0, -100 * 4 * 10 / 122.0 / 0.65);
    // A config name containing this hero gives the divisor 177 and puts 0.35 in place of the 0.65
    // passed in: 2900 / 177 / 0.35 is about 46.81.
    QTest::newRow("hero 司马懿") << kCastPlain << QString("我的司马懿") << 0.65f << 0 << QPoint(100, 1)
                                 << QPointF(100 * 2.9 * 10 / 177.0 / 0.35, 4 * 10 / 177.0 / 0.35);
    // An arena game never drags further than 0.18 × H.
    QTest::newRow("arena, far") << kCastArena << "" << 0.65f << 0 << QPoint(0, -5000) << QPointF(0, -1800);
    // A divisor or a range of 0 gives no drag rather than an endless one.
    QTest::newRow("zero divisor") << kBroken << "" << 0.65f << 0 << QPoint(100, 1) << QPointF(0, 0);
    QTest::newRow("zero range") << kCastPlain << "" << 0.0f << 0 << QPoint(100, 1) << QPointF(0, 0);
}

void TestSkillCast::step()
{
    QFETCH(QString, app);
    QFETCH(QString, config);
    QFETCH(float, range);
    QFETCH(int, features);
    QFETCH(QPoint, cursorFromHero);
    QFETCH(QPointF, total);
    fx->host.app = app;
    fx->host.config = config;
    // Clear of every column, so the cast centre is the centre.
    skill()->setSkill(Qt::Key_1, QPointF(100, 100), range, features, 0);
    cursorAt(cursorFromHero);
    // The default drag is split into nine moves, so nine steps must add up to the total. In the
    // first row one step is about 2.916 across.
    const QPointF step = skill()->computeStep(0);
    QVERIFY2(qAbs(step.x() * 9 - total.x()) < 0.01 && qAbs(step.y() * 9 - total.y()) < 0.01,
             qPrintable(castText(step * 9)));
    // Slot -1, the value activeSlot() has when no cast is running, gives no movement.
    QCOMPARE(skill()->computeStep(-1), QPointF(0, 0));
}

void TestSkillCast::castCentreSnapsToTheColumns()
{
    fx->host.width = 1600;
    fx->host.height = 900;
    fx->host.app = kCastArena;
    // Skill-3 column at 1600 - 900 × 0.155 = 1460, tolerance trunc(900 × 0.0185) = 16;
    // moved to 1600 - 900 × 0.195 and up to the skill-1 row at 450.
    QCOMPARE(castText(skill()->adjustCastCentre(QPointF(1470, 700))), QString("1424.50,450.00"));
    // 1300 is 160 pixels left of the skill-3 column, well outside the tolerance of 16, so the
    // point stays where it is.
    QCOMPARE(castText(skill()->adjustCastCentre(QPointF(1300, 300))), QString("1300.00,300.00"));
    fx->host.app = kCastPlain;
    QCOMPARE(castText(skill()->adjustCastCentre(QPointF(1470, 700))), QString("1470.00,700.00"));
}

void TestSkillCast::dragReachesTheTargetInNineMoves()
{
    skill()->setSkill(Qt::Key_1, kCastCentre, 0.65f, 0, 0);
    QVERIFY(skill()->keyPress(Qt::Key_1, false));
    QCOMPARE(finger(), castText(kCastCentre));
    // The cursor clip is held for as long as the cast lasts; the release at the end must clear the
    // same bit.
    QCOMPARE(cursorClipReasons() & ClipReasonSkill, unsigned(ClipReasonSkill));
    QStringList seen;
    // Eleven ticks: nine moves, one at rest on the target, and a last one after 20 ms that stops
    // the timer with the finger still down.
    const QList<int> intervals = drag(&seen);
    // First move 30 ms after the press, then every 10 ms: the ninth at 110 ms.
    QCOMPARE(intervals, (QList<int>{30, 10, 10, 10, 10, 10, 10, 10, 10, 10, 20}));
    QCOMPARE(seen.at(8), castText(kCastCentre + QPointF(26.244, 0.362)));
    QCOMPARE(seen.last(), seen.at(8));
    // Held: the finger follows the cursor.
    cursorAt(QPoint(-100, 1));
    // Once the drag is over, a move works out the whole offset again from the fake cursor and puts
    // the finger there at once: 100 pixels left of the hero gives x = 800 - 26.244 = 773.756.
    QMouseEvent move = mouseEvent(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    QVERIFY(skill()->mouseMove(&move));
    QCOMPARE(finger(), castText(kCastCentre + QPointF(-26.244, 0.362)));
    QVERIFY(skill()->keyRelease(Qt::Key_1));
    QCOMPARE(finger(), QString("up"));
    QCOMPARE(cursorClipReasons() & ClipReasonSkill, 0u);
}

// A release in the middle of the drag does not lift the finger at once. The remaining ticks still
// run, now towards the cursor's place at the release, so the skill is aimed before the finger goes
// up.
void TestSkillCast::earlyReleaseReaimsAndLifts()
{
    skill()->setSkill(Qt::Key_1, kCastCentre, 0.65f, 0, 0);
    QVERIFY(skill()->keyPress(Qt::Key_1, false));
    for (int i = 0; i < 3; ++i) // 30, 40 and 50 ms
        skill()->timerUpdateSkillPos();
    cursorAt(QPoint(-100, 1));
    QVERIFY(skill()->keyRelease(Qt::Key_1));
    QStringList seen;
    drag(&seen);
    // The new target is expected two ticks before the lift.
    QCOMPARE(seen.at(seen.size() - 3), castText(kCastCentre + QPointF(-26.244, 0.362)));
    QCOMPARE(seen.last(), QString("up"));
    QCOMPARE(skill()->activeSlot(), -1);
}

// Feature 4 turns the press into a tap: a mouse move leaves the finger at the cast centre, a
// single 20 ms tick lifts it, and the later key release is still consumed although nothing is left
// to lift.
void TestSkillCast::quickTapLiftsWhileHeld()
{
    skill()->setSkill(Qt::Key_1, kCastCentre, 0.65f, 4, 0);
    QVERIFY(skill()->keyPress(Qt::Key_1, false));
    QCOMPARE(finger(), castText(kCastCentre));
    QMouseEvent move = mouseEvent(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    QVERIFY(skill()->mouseMove(&move));
    QCOMPARE(finger(), castText(kCastCentre));
    QCOMPARE(drag(), QList<int>{20});
    QCOMPARE(finger(), QString("up"));
    QVERIFY(skill()->keyRelease(Qt::Key_1));
}

// Feature 16 spreads a cast over two presses. The first release leaves the finger down, and only
// the release after the second press lifts it.
void TestSkillCast::twoPressCast()
{
    skill()->setSkill(Qt::Key_1, kCastCentre, 0.65f, 16, 0);
    skill()->setSkill(Qt::Key_2, kCastCentre + QPointF(0, 100), 0.65f, 0, 1);
    QVERIFY(skill()->keyPress(Qt::Key_1, false));
    drag();
    QVERIFY(skill()->keyRelease(Qt::Key_1));
    QVERIFY(finger() != "up");
    QVERIFY(skill()->keyPress(Qt::Key_1, false));
    QVERIFY(skill()->keyPress(Qt::Key_2, false)); // another skill waits its turn
    QCOMPARE(skill()->activeSlot(), 0);
    QVERIFY(skill()->keyRelease(Qt::Key_1));
    QCOMPARE(finger(), QString("up"));
}

// The cancel key takes the finger to the cancel point and keeps it there for a minimum time, 50 ms
// by default. Pressed at 100 and released at 120, it has been held for 20 ms, so the lift is put
// off by the other 30.
void TestSkillCast::cancelHoldsItsMinimum()
{
    skill()->setSkill(Qt::Key_1, kCastCentre, 0.65f, 0, 0);
    skill()->setCancelKey(Qt::Key_Space, QPointF(1500, 200));
    QVERIFY(skill()->keyPress(Qt::Key_1, false));
    skill()->timerUpdateSkillPos();
    clockMs = 100;
    QVERIFY(skill()->keyPress(Qt::Key_Space, false));
    QVERIFY(!skill()->isDragTimerActive());
    QCOMPARE(finger(), QString("1500.00,200.00"));
    clockMs = 120;
    QVERIFY(skill()->keyRelease(Qt::Key_Space));
    QCOMPARE(finger(), QString("1500.00,200.00"));
    QVERIFY(skill()->isCancelLiftPending());
    QCOMPARE(skill()->cancelLiftInterval(), 30);
    skill()->timerCancelLift();
    QCOMPARE(finger(), QString("up"));
    QVERIFY(!skill()->isCancelling());
}

// With no cast running the cancel key is still consumed, but no cancel starts and nothing is sent
// to the host.
void TestSkillCast::cancelWithoutSkillIsConsumed()
{
    skill()->setSkill(Qt::Key_1, kCastCentre, 0.65f, 0, 0);
    skill()->setCancelKey(Qt::Key_Space, QPointF(1500, 200));
    QVERIFY(skill()->keyPress(Qt::Key_Space, false));
    QVERIFY(skill()->keyRelease(Qt::Key_Space));
    QVERIFY(!skill()->isCancelling());
    QVERIFY(fx->host.lines.isEmpty());
}

void TestSkillCast::appBitsShortenTheDrag()
{
    fx->host.app = kQuick;
    // The app is switched while the reload asked for in init() is still pending, so the entry for
    // kQuick is the one read.
    skill()->setSkill(Qt::Key_1, kCastCentre, 0.65f, 0, 0);
    // Three ticks leave two moves, as ten leave nine: the target is reached at seen.at(1) and the
    // timer stops two ticks later.
    QCOMPARE(skill()->tickCount(), 3);
    QCOMPARE(skill()->minimumCancelHold(), 150);
    QVERIFY(skill()->keyPress(Qt::Key_1, false));
    QStringList seen;
    QCOMPARE(drag(&seen), (QList<int>{30, 10, 10, 20}));
    QCOMPARE(seen.at(1), castText(kCastCentre + QPointF(26.244, 0.362)));
    QVERIFY(skill()->keyRelease(Qt::Key_1));
    // Back to the defaults for the next app.
    fx->host.app = kCastPlain;
    skill()->setReloadPending(true);
    skill()->setSkill(Qt::Key_1, kCastCentre, 0.65f, 0, 0);
    QCOMPARE(skill()->tickCount(), 10);
    QCOMPARE(skill()->minimumCancelHold(), 50);
}

// One thread looks up slots while another clears and refills them. The values read are not
// checked, since a lookup may fall between clear() and setSkill(); what counts is that both
// threads get through.
void TestSkillCast::macroThreadsReadWhileSlotsChange()
{
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    QThread *reader = QThread::create([&] {
        while (!done) {
            const int slot = skill()->findSlot(Qt::Key_3);
            // findSlot() gives a negative value while Key_3 is unmapped, and slot 0 is read
            // instead. A slot that was found may also be cleared before this call.
            skill()->skillCentre(slot < 0 ? 0 : slot);
            skill()->tickCount();
            ++reads;
        }
    });
    reader->start();
    // On a busy machine the reader may start only after 2000 rounds: keep
    // changing the slots until it has read while they change.
    for (int i = 0; i < 2000 || reads < 100; ++i) {
        skill()->clear();
        for (int slot = 0; slot < 6; ++slot)
            skill()->setSkill(Qt::Key_1 + slot, kCastCentre, 0.65f, 0, slot);
    }
    // The reader loops until this is set, so it must come before wait(). The reader also captures
    // locals by reference, so nothing between start() and wait() may return early, as a failing
    // QVERIFY would.
    done = true;
    reader->wait();
    delete reader;
    QVERIFY(reads > 0);
}

QTEST_GUILESS_MAIN(TestSkillCast)
#include "tst_skillcast.moc"
