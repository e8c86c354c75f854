/*
 * Compares each controller reading with the button, hat and stick state kept from earlier ones and
 * returns the differences as signals. The reading selects the pad or the direct path, the caller
 * selects play or capture. Play reports hat, buttons and then sticks; capture folds the presses of
 * one reading into at most one control id. Both modes update the same button and hat state, so a
 * control already held when the mode changes gives no new press until it is let go.
 */
#include "input/GamepadReader.h"

#include "input/JoystickMgr.h"

#include <QtMath>

#include <cmath>

namespace {
constexpr int kLeftThumbDeadZone = 7849;
constexpr int kRightThumbDeadZone = 8689;
// Travel left once the dead zone is taken off: 32767 - 7849 = 24918.
constexpr int kLeftThumbRange = 32767 - kLeftThumbDeadZone;
constexpr int kTriggerThreshold = 50;
constexpr int kHatUp = 0, kHatDown = 1, kHatLeft = 2, kHatRight = 3;

// The twelve pad buttons in button-index order.
bool padButtonPressed(const GamepadPadState &state, int index)
{
    static const quint16 bits[] = {kXPadA,    kXPadB,     kXPadX,         kXPadY,          kXPadLeftShoulder,
                                   kXPadRightShoulder, kXPadBack, kXPadStart, kXPadLeftThumb, kXPadRightThumb};
    if (index < 10)
        return state.buttons & bits[index];
    // Indexes 10 and 11 are the analogue triggers; a value of 50 still counts as released, 51 as
    // pressed.
    return (index == 10 ? state.leftTrigger : state.rightTrigger) > kTriggerThreshold;
}

bool padHatPressed(const GamepadPadState &state, int hat)
{
    static const quint16 bits[] = {kXPadDpadUp, kXPadDpadDown, kXPadDpadLeft, kXPadDpadRight};
    return state.buttons & bits[hat];
}

QPoint rightThumbWithDeadZone(const GamepadPadState &state)
{
    // Each axis is cut on its own here, unlike the circular zone of the left thumb: (20000, 5000)
    // becomes (20000, 0).
    const int x = qAbs(int(state.thumbRX)) < kRightThumbDeadZone ? 0 : state.thumbRX;
    const int y = qAbs(int(state.thumbRY)) < kRightThumbDeadZone ? 0 : state.thumbRY;
    return QPoint(x, y);
}
} // namespace

void GamepadReader::reset()
{
    // Back to rest without emitting releases; whoever saw a press before this gets no matching
    // signal from here.
    std::fill(std::begin(m_buttons), std::end(m_buttons), quint8(0));
    std::fill(std::begin(m_hat), std::end(m_hat), false);
    m_lastAngle = -1;
    m_left = QPoint();
    m_right = QPoint();
    m_heldCaptures.clear();
}

QPointF GamepadReader::stickRule(double x, double y, double limit)
{
    const float r = std::sqrt(float(x * x + y * y));
    // Vectors longer than the limit are pulled back to it with their direction kept. Against 1000,
    // (600, 800) gives (0.6, 0.8) and (1000, 1000) about (0.707, 0.707).
    const double m = r > limit ? limit / double(r) : 1.0;
    return QPointF(x * m / limit, y * m / limit);
}

QPointF GamepadReader::leftThumbOutput(int x, int y)
{
    const double d = std::sqrt(double(x) * x + double(y) * y);
    if (d <= kLeftThumbDeadZone)
        return QPointF(0, 0);
    // A purely horizontal push needs no trigonometry: x = -20000 gives -12151.
    if (y == 0)
        return QPointF((qAbs(x) - kLeftThumbDeadZone) * (x < 0 ? -1 : 1), 0);
    // The length is counted from the edge of the dead zone, so output grows from zero instead of
    // jumping; a diagonal beyond 32767 is capped at 24918.
    const double l = d > 32767 ? kLeftThumbRange : d - kLeftThumbDeadZone;
    const double a = std::atan2(double(y), double(x));
    // The minus sign flips y. playPad() does the same for the right thumb, so both sticks share
    // one orientation.
    return QPointF(std::trunc(std::cos(a) * l), std::trunc(-std::sin(a) * l));
}

QList<GamepadSignal> GamepadReader::stickSignal(GamepadSignal::Kind kind, const QPointF &vector)
{
    GamepadSignal signal;
    signal.kind = kind;
    signal.vector = vector;
    signal.pressed = vector != QPointF(0, 0);
    return {signal};
}

QList<GamepadSignal> GamepadReader::play(const GamepadReading &reading)
{
    return reading.xinput ? playPad(reading.pad) : playDirect(reading.direct);
}

QList<GamepadSignal> GamepadReader::capture(const GamepadReading &reading)
{
    return reading.xinput ? capturePad(reading.pad) : captureDirect(reading.direct);
}

void GamepadReader::setHat(int index, bool held, QList<GamepadSignal> *out, int *candidate, bool *hatFlag)
{
    if (m_hat[index] == held)
        return;
    // Stored in both modes. Without a candidate, presses and releases go to the list; with one, a
    // press leaves its id and raises the flag, and a release leaves no trace.
    m_hat[index] = held;
    if (out && !candidate) {
        GamepadSignal signal;
        signal.kind = GamepadSignal::Pov;
        signal.id = kGamepadHatUp + index;
        signal.pressed = held;
        out->append(signal);
    }
    if (held && candidate) {
        *candidate = kGamepadHatUp + index;
        *hatFlag = true;
    }
}

void GamepadReader::applyHatAngle(int angle, QList<GamepadSignal> *out, int *candidate, bool *hatFlag)
{
    auto press = [&](int hat) { setHat(hat, true, out, candidate, hatFlag); };
    auto release = [&](int hat) { setHat(hat, false, out, candidate, hatFlag); };
    // Angles are hundredths of a degree, clockwise from up, and -1 is centred. A straight
    // direction releases its neighbours while a diagonal only presses its two, so 0, 4500, 9000
    // presses up, then right, then releases up.
    switch (angle) {
    case 0:
        press(kHatUp), release(kHatLeft), release(kHatRight);
        break;
    case 4500:
        press(kHatUp), press(kHatRight);
        break;
    case 9000:
        press(kHatRight), release(kHatUp), release(kHatDown);
        break;
    case 13500:
        press(kHatRight), press(kHatDown);
        break;
    case 18000:
        press(kHatDown), release(kHatLeft), release(kHatRight);
        break;
    case 22500:
        press(kHatDown), press(kHatLeft);
        break;
    case 27000:
        press(kHatLeft), release(kHatUp), release(kHatDown);
        break;
    case 31500:
        press(kHatLeft), press(kHatUp);
        break;
    case -1:
        release(kHatUp), release(kHatDown), release(kHatLeft), release(kHatRight);
        break;
    default:
        break;
    }
    // Kept even for an angle without a case, so the same angle is not handled again on the next
    // reading.
    m_lastAngle = angle;
}

QList<GamepadSignal> GamepadReader::playDirect(const GamepadDirectState &state)
{
    QList<GamepadSignal> out;
    if (state.pov != m_lastAngle)
        applyHatAngle(state.pov, &out, nullptr, nullptr);
    // The stored state has room for 32 buttons, so a higher device count is cut down. Until a
    // count is set it is 0 and no button is reported.
    const int count = qMin(m_buttonCount, 32);
    for (int i = 0; i < count; ++i) {
        if (state.buttons[i] == m_buttons[i])
            continue;
        m_buttons[i] = state.buttons[i];
        GamepadSignal signal;
        signal.kind = GamepadSignal::Button;
        signal.id = i;
        signal.pressed = state.buttons[i] & 0x80;
        out.append(signal);
    }
    const QPoint left(state.lX, state.lY);
    if (left != m_left) {
        m_left = left;
        out += stickSignal(GamepadSignal::LeftStick, left.isNull() ? QPointF() : stickRule(left.x(), left.y(), 1000));
    }
    // The right stick arrives on the Z and Rz axes; captureDirect() tests the same pair.
    const QPoint right(state.lZ, state.lRz);
    if (right != m_right) {
        m_right = right;
        out += stickSignal(GamepadSignal::RightStick, right.isNull() ? QPointF() : stickRule(right.x(), right.y(), 1000));
    }
    return out;
}

QList<GamepadSignal> GamepadReader::playPad(const GamepadPadState &state)
{
    QList<GamepadSignal> out;
    for (int hat = 0; hat < 4; ++hat)
        setHat(hat, padHatPressed(state, hat), &out, nullptr, nullptr);
    for (int i = 0; i < 12; ++i) {
        // Stored as 0x80 or 0, the form in which the direct path marks a press, because both paths
        // share m_buttons.
        const quint8 value = padButtonPressed(state, i) ? 0x80 : 0;
        if (value == m_buttons[i])
            continue;
        m_buttons[i] = value;
        GamepadSignal signal;
        signal.kind = GamepadSignal::Button;
        signal.id = i;
        signal.pressed = value != 0;
        out.append(signal);
    }
    const QPoint leftRaw(state.thumbLX, state.thumbLY);
    const double leftLength = std::sqrt(double(leftRaw.x()) * leftRaw.x() + double(leftRaw.y()) * leftRaw.y());
    // Outside the dead zone each change of the raw position is sent. Coming back inside sends one
    // zero vector, after which the zeroed m_left keeps further resting readings quiet.
    if (leftLength > kLeftThumbDeadZone) {
        const QPointF leftOut = leftThumbOutput(leftRaw.x(), leftRaw.y());
        if (leftRaw != m_left) {
            m_left = leftRaw;
            out += stickSignal(GamepadSignal::LeftStick, stickRule(leftOut.x(), leftOut.y(), kLeftThumbRange));
            // Just past the dead zone the truncated output can be (0, 0), which stickSignal()
            // marks as released although the thumb is still deflected.
            out.last().pressed = true;
        }
    } else if (!m_left.isNull()) {
        m_left = QPoint();
        out += stickSignal(GamepadSignal::LeftStick, QPointF());
    }
    const QPoint right = rightThumbWithDeadZone(state);
    if (right != m_right) {
        m_right = right;
        out += stickSignal(GamepadSignal::RightStick,
                           right.isNull() ? QPointF() : stickRule(right.x(), -right.y(), 32767));
    }
    return out;
}

void GamepadReader::emitCapture(QList<GamepadSignal> *out, int candidate, bool hatFlag, bool moved) const
{
    GamepadSignal signal;
    signal.kind = GamepadSignal::JoyKey;
    // A new press gains 1000 when the right stick is out as well, unless the hat was pressed in
    // this reading. Without a new press, a deflected stick reports the latest button still held:
    // id 3 gives 1003.
    if (candidate != 0)
        signal.id = moved && !hatFlag ? candidate + 1000 : candidate;
    else if (moved && !m_heldCaptures.isEmpty())
        signal.id = m_heldCaptures.last() + 1000;
    else
        return;
    out->append(signal);
}

QList<GamepadSignal> GamepadReader::captureDirect(const GamepadDirectState &state)
{
    QList<GamepadSignal> out;
    int candidate = 0;
    bool hatFlag = false;
    const int count = qMin(m_buttonCount, 32);
    // Capture ids count from 1 because candidate 0 means no press. When several buttons go down in
    // one reading, the highest wins, though all are remembered as held.
    for (int i = 1; i <= count; ++i) {
        if (state.buttons[i - 1] == m_buttons[i - 1])
            continue;
        m_buttons[i - 1] = state.buttons[i - 1];
        if (state.buttons[i - 1] & 0x80) {
            candidate = i;
            m_heldCaptures.append(i);
        } else {
            m_heldCaptures.removeAll(i);
        }
    }
    const bool moved = qAbs(state.lZ) > 500 || qAbs(state.lRz) > 500;
    // The hat comes after the buttons, so a hat press replaces the id of a button pressed in the
    // same reading.
    if (state.pov != m_lastAngle)
        applyHatAngle(state.pov, nullptr, &candidate, &hatFlag);
    emitCapture(&out, candidate, hatFlag, moved);
    return out;
}

QList<GamepadSignal> GamepadReader::capturePad(const GamepadPadState &state)
{
    QList<GamepadSignal> out;
    int candidate = 0;
    bool hatFlag = false;
    // The hat comes first here, so a button pressed in the same reading takes over the id, while
    // the raised hat flag still keeps the 1000 off.
    for (int hat = 0; hat < 4; ++hat)
        setHat(hat, padHatPressed(state, hat), nullptr, &candidate, &hatFlag);
    for (int i = 0; i < 12; ++i) {
        const quint8 value = padButtonPressed(state, i) ? 0x80 : 0;
        if (value == m_buttons[i])
            continue;
        m_buttons[i] = value;
        if (value) {
            candidate = i + 1;
            m_heldCaptures.append(i + 1);
        } else {
            m_heldCaptures.removeAll(i + 1);
        }
    }
    const bool moved = qAbs(int(state.thumbRX)) > kRightThumbDeadZone || qAbs(int(state.thumbRY)) > kRightThumbDeadZone;
    emitCapture(&out, candidate, hatFlag, moved);
    return out;
}
