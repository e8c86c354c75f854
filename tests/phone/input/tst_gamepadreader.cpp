/*
 * Feeds made-up controller readings to GamepadReader and compares the signals it returns, order
 * included. play() reports what changed since the previous reading, while capture() yields the key
 * ids for the editor. Because the reader remembers earlier readings, the steps within a test build
 * on each other, and init() resets it between tests and data rows. A reading holds either a direct
 * state or an Xbox-style pad state, and its xinput flag selects which one counts.
 */
#include "input/GamepadReader.h"
#include "input/JoystickMgr.h"

#include <QtTest>

// Controller readings to the thread's signals: the hat table, the stick rule,
// the dead zones and the captures of the editor.
class TestGamepadReader : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        reader.reset();
        // Indexes from 12 up are not read; directButtonsAndSticks() relies on this limit.
        reader.setButtonCount(12);
    }

    void directHatSequences_data();
    void directHatSequences();
    void directButtonsAndSticks();
    void padThumbsAndDeadZones_data();
    void padThumbsAndDeadZones();
    void padButtonsAndTriggers();
    void directCaptures();
    void padCaptures();
    void axisDeadZoneAndHatAngles();

private:
    // This and the next two helpers build expected signals. Fields they don't set keep their
    // defaults, such as the vector of a button signal.
    static GamepadSignal pov(int id, bool pressed)
    {
        GamepadSignal s;
        s.kind = GamepadSignal::Pov;
        s.id = id;
        s.pressed = pressed;
        return s;
    }
    static GamepadSignal button(int index, bool pressed)
    {
        GamepadSignal s;
        s.kind = GamepadSignal::Button;
        s.id = index;
        s.pressed = pressed;
        return s;
    }
    static GamepadSignal key(int id)
    {
        GamepadSignal s;
        s.kind = GamepadSignal::JoyKey;
        s.id = id;
        return s;
    }
    // Plays a direct reading; the xinput flag keeps its default. Every call moves the reader's
    // memory on, so the same state played twice gives an empty list the second time.
    QList<GamepadSignal> direct(const GamepadDirectState &state)
    {
        GamepadReading reading;
        reading.direct = state;
        return reader.play(reading);
    }
    // Both modes share the reader's memory; edit only selects capture() instead of play().
    QList<GamepadSignal> pad(const GamepadPadState &state, bool edit = false)
    {
        GamepadReading reading;
        reading.xinput = true;
        reading.pad = state;
        return edit ? reader.capture(reading) : reader.play(reading);
    }
    QList<GamepadSignal> captureDirect(const GamepadDirectState &state)
    {
        GamepadReading reading;
        reading.direct = state;
        return reader.capture(reading);
    }

    GamepadReader reader;
};

using HatStep = QPair<int, QList<GamepadSignal>>;
// Lets the list travel through QVariant, which the data columns are built on. The alias HatStep
// also keeps the comma of QPair out of the macro's argument.
Q_DECLARE_METATYPE(QList<HatStep>)

void TestGamepadReader::directHatSequences_data()
{
    // Each step pairs an angle in hundredths of a degree, or -1 for a centred hat, with the
    // signals it must cause. 33 is up, 34 down, 35 left and 36 right.
    QTest::addColumn<QList<HatStep>>("steps");
    QTest::newRow("up then straight down keeps up")
        << QList<HatStep>{{0, {pov(33, true)}}, {18000, {pov(34, true)}}, {18000, {}},
                          {-1, {pov(33, false), pov(34, false)}}};
    // A direction is not always released when the hat leaves it. Turning to 27000 presses left and
    // releases down, but right, held since 4500, stays down until the hat is centred. 12345 is
    // none of the eight angles and changes nothing.
    QTest::newRow("diagonals")
        << QList<HatStep>{{4500, {pov(33, true), pov(36, true)}},
                          {9000, {pov(33, false)}},
                          {13500, {pov(34, true)}},
                          {27000, {pov(35, true), pov(34, false)}},
                          {31500, {pov(33, true)}},
                          {12345, {}},
                          {-1, {pov(33, false), pov(35, false), pov(36, false)}}};
}

// A whole row runs through one reader, so each step is judged against the directions still held
// from the steps before.
void TestGamepadReader::directHatSequences()
{
    QFETCH(QList<HatStep>, steps);
    for (const HatStep &step : steps) {
        GamepadDirectState state;
        state.pov = step.first;
        QCOMPARE(direct(state), step.second);
    }
}

void TestGamepadReader::directButtonsAndSticks()
{
    GamepadDirectState state;
    state.buttons[2] = 0x80;
    state.buttons[20] = 0x80; // beyond the button count
    // Both axes at full travel would give a vector of length 1.414, so it is cut back to length 1:
    // 1 / 1.414 = 0.7071 for each axis.
    state.lZ = 1000;
    state.lRz = 1000;
    const QList<GamepadSignal> first = direct(state);
    QCOMPARE(first.size(), 2);
    QCOMPARE(first.at(0), button(2, true));
    QCOMPARE(first.at(1).kind, GamepadSignal::RightStick);
    QVERIFY(first.at(1).pressed);
    QVERIFY(qAbs(first.at(1).vector.x() - 0.7071) < 0.001);
    QVERIFY(qAbs(first.at(1).vector.y() - 0.7071) < 0.001);
    // The same reading again is no change, so a held button or stick isn't repeated.
    QCOMPARE(direct(state), QList<GamepadSignal>());

    state.buttons[2] = 0;
    state.lZ = 0;
    state.lRz = 0;
    // A push within the circle is not scaled: -500 of 1000 gives -0.5.
    state.lX = -500;
    const QList<GamepadSignal> second = direct(state);
    // One reading changes three controls. The button comes first, then the left stick and the
    // right one, whose return to the centre is reported as a release with a zero vector.
    QCOMPARE(second.size(), 3);
    QCOMPARE(second.at(0), button(2, false));
    QCOMPARE(second.at(1).kind, GamepadSignal::LeftStick);
    QCOMPARE(second.at(1).vector, QPointF(-0.5, 0));
    QCOMPARE(second.at(2).kind, GamepadSignal::RightStick);
    QCOMPARE(second.at(2).vector, QPointF(0, 0));
    QVERIFY(!second.at(2).pressed);
}

// A kind of -1 means that no signal is expected. The thumbs have different dead zones: 7849 is
// still inside the left one and 8688 inside the right one.
void TestGamepadReader::padThumbsAndDeadZones_data()
{
    QTest::addColumn<int>("lx");
    QTest::addColumn<int>("ly");
    QTest::addColumn<int>("rx");
    QTest::addColumn<int>("ry");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPointF>("vector");
    QTest::newRow("left edge of dead zone") << 7849 << 0 << 0 << 0 << -1 << QPointF();
    QTest::newRow("left full right") << 32767 << 0 << 0 << 0 << int(GamepadSignal::LeftStick) << QPointF(1, 0);
    // The pad counts upwards as positive, while the signals use screen directions, so the y axis
    // changes its sign.
    QTest::newRow("left full up") << 0 << 32767 << 0 << 0 << int(GamepadSignal::LeftStick) << QPointF(0, -1);
    // Each axis has its own dead zone: x is dropped while y counts. What lies beyond the zone
    // isn't stretched, so 20000 gives 20000 / 32767, about 0.61.
    QTest::newRow("right y only") << 0 << 0 << 8688 << 20000 << int(GamepadSignal::RightStick)
                                  << QPointF(0, -20000.0 / 32767);
    QTest::newRow("right inside dead zone") << 0 << 0 << 8688 << -8688 << -1 << QPointF();
}

void TestGamepadReader::padThumbsAndDeadZones()
{
    QFETCH(int, lx);
    QFETCH(int, ly);
    QFETCH(int, rx);
    QFETCH(int, ry);
    QFETCH(int, kind);
    QFETCH(QPointF, vector);
    GamepadPadState state;
    state.thumbLX = qint16(lx);
    state.thumbLY = qint16(ly);
    state.thumbRX = qint16(rx);
    state.thumbRY = qint16(ry);
    const QList<GamepadSignal> out = pad(state);
    if (kind < 0) {
        QCOMPARE(out, QList<GamepadSignal>());
        return;
    }
    QCOMPARE(out.size(), 1);
    QCOMPARE(int(out.first().kind), kind);
    QVERIFY(out.first().pressed);
    QVERIFY2(qAbs(out.first().vector.x() - vector.x()) < 1e-4 && qAbs(out.first().vector.y() - vector.y()) < 1e-4,
             qPrintable(QStringLiteral("%1,%2").arg(out.first().vector.x()).arg(out.first().vector.y())));
    // Back into the dead zone: one release.
    const QList<GamepadSignal> back = pad(GamepadPadState());
    QCOMPARE(back.size(), 1);
    QCOMPARE(back.first().vector, QPointF(0, 0));
    QVERIFY(!back.first().pressed);
}

// Bits of the pad become button indexes: A is 0, Y is 3 and Start is 7. A trigger counts as
// pressed above 50, so the left one at 50 stays silent and the right one at 51 is button 11.
void TestGamepadReader::padButtonsAndTriggers()
{
    GamepadPadState state;
    state.buttons = kXPadA | kXPadStart | kXPadDpadLeft;
    state.leftTrigger = 50;
    state.rightTrigger = 51;
    QCOMPARE(pad(state), (QList<GamepadSignal>{pov(35, true), button(0, true), button(7, true), button(11, true)}));
    state.buttons = kXPadY;
    // The buttons are listed by index, not releases first, so the press of 3 stands between the
    // releases of 0 and 7. The right trigger is still at 51 and reports nothing new.
    QCOMPARE(pad(state), (QList<GamepadSignal>{pov(35, false), button(0, false), button(3, true), button(7, false)}));
}

void TestGamepadReader::directCaptures()
{
    GamepadDirectState state;
    state.buttons[2] = 0x80;
    QCOMPARE(captureDirect(state), QList<GamepadSignal>{key(3)});
    // A plain button is captured once; holding it gives no further key.
    QCOMPARE(captureDirect(state), QList<GamepadSignal>());
    // Held and the right stick pushed past half: a combination, every poll.
    state.lRz = -600;
    QCOMPARE(captureDirect(state), QList<GamepadSignal>{key(1003)});
    QCOMPARE(captureDirect(state), QList<GamepadSignal>{key(1003)});
    state.buttons[2] = 0;
    // The stick is still pushed, but without a held button it makes no combination.
    QCOMPARE(captureDirect(state), QList<GamepadSignal>());
    state.lRz = 0;
    state.pov = 9000;
    QCOMPARE(captureDirect(state), QList<GamepadSignal>{key(36)});
    // A hat press is never a combination; the later direction of a diagonal wins.
    state.lZ = 900;
    // 31500 is left and up together, 35 and 33. The right stick is pushed as well, yet the result
    // is plain 33, not 1033.
    state.pov = 31500;
    QCOMPARE(captureDirect(state), QList<GamepadSignal>{key(33)});
}

void TestGamepadReader::padCaptures()
{
    GamepadPadState state;
    state.buttons = kXPadB;
    QCOMPARE(pad(state, true), QList<GamepadSignal>{key(2)});
    // 9000 is just outside the dead zone and only about 0.27 of full travel. For a pad this is
    // enough for a combination, where the direct reading above was pushed past half.
    state.thumbRX = 9000;
    QCOMPARE(pad(state, true), QList<GamepadSignal>{key(1002)});
    // B and the stick are still held, but the new hat press takes their place: key 34 alone,
    // without another 1002.
    state.buttons = kXPadB | kXPadDpadDown;
    QCOMPARE(pad(state, true), QList<GamepadSignal>{key(34)});
    state.buttons = 0;
    state.thumbRX = 0;
    state.rightTrigger = 200;
    // A trigger is captured like a button: index 11 becomes key 12.
    QCOMPARE(pad(state, true), QList<GamepadSignal>{key(12)});
}

void TestGamepadReader::axisDeadZoneAndHatAngles()
{
    QCOMPARE(gamepadAxisWithDeadZone(0), 0);
    QCOMPARE(gamepadAxisWithDeadZone(3276), 0);
    QCOMPARE(gamepadAxisWithDeadZone(32767), 1000);
    QCOMPARE(gamepadAxisWithDeadZone(-32768), -1000);
    // The range beyond the dead zone is stretched to start from 0: (16384 - 3276) / (32767 - 3276)
    // is 0.444, hence 444 of 1000.
    QCOMPARE(gamepadAxisWithDeadZone(16384), 444);
    QCOMPARE(gamepadHatAngle(0), -1);
    QCOMPARE(gamepadHatAngle(1), 0);
    // The hat bits are 1 for up, 2 for right, 4 for down and 8 for left. Neighbours give the
    // diagonal, here 13500; opposite ones, as in 1 | 4 below, count as centred.
    QCOMPARE(gamepadHatAngle(2 | 4), 13500);
    QCOMPARE(gamepadHatAngle(8 | 1), 31500);
    QCOMPARE(gamepadHatAngle(1 | 4), -1);
    // The name is matched without regard to case, and the matching word may stand anywhere in it.
    QVERIFY(isXInputName("Controller (XBOX 360 For Windows)"));
    QVERIFY(isXInputName("my xinput pad"));
    QVERIFY(!isXInputName("Generic USB Joystick"));
}

QTEST_GUILESS_MAIN(TestGamepadReader)
#include "tst_gamepadreader.moc"
