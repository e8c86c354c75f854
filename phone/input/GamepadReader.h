#pragma once

#include "platform/GamepadBackend.h"

#include <QList>
#include <QPointF>

// One signal of the game-controller thread.
struct GamepadSignal
{
    enum Kind { LeftStick, RightStick, Pov, Button, JoyKey };
    Kind kind = Button;
    int id = 0;
    bool pressed = false;
    QPointF vector;

    bool operator==(const GamepadSignal &other) const
    {
        return kind == other.kind && id == other.id && pressed == other.pressed && vector == other.vector;
    }
};

// Turns successive readings of one controller into the changes the thread
// reports: play signals (sticks, hat, buttons) or, while the overlay is
// edited, captured control ids. Keeps the last control states between
// readings; one set serves both kinds. No threads, no devices.
class GamepadReader
{
public:
    void reset();
    void setButtonCount(int count) { m_buttonCount = count; }
    int buttonCount() const { return m_buttonCount; }

    QList<GamepadSignal> play(const GamepadReading &reading);
    QList<GamepadSignal> capture(const GamepadReading &reading);

    // (x, y) scaled into the unit circle against limit.
    static QPointF stickRule(double x, double y, double limit);
    // The Xbox left thumb with its circular dead zone, before the stick rule.
    static QPointF leftThumbOutput(int x, int y);

private:
    QList<GamepadSignal> playDirect(const GamepadDirectState &state);
    QList<GamepadSignal> playPad(const GamepadPadState &state);
    QList<GamepadSignal> captureDirect(const GamepadDirectState &state);
    QList<GamepadSignal> capturePad(const GamepadPadState &state);
    // Hat actions of an angle; presses report through the list when given.
    void applyHatAngle(int angle, QList<GamepadSignal> *out, int *candidate, bool *hatFlag);
    void setHat(int index, bool held, QList<GamepadSignal> *out, int *candidate, bool *hatFlag);
    void emitCapture(QList<GamepadSignal> *out, int candidate, bool hatFlag, bool moved) const;
    static QList<GamepadSignal> stickSignal(GamepadSignal::Kind kind, const QPointF &vector);

    int m_buttonCount = 0;
    quint8 m_buttons[32] = {};
    bool m_hat[4] = {};
    int m_lastAngle = -1;
    QPoint m_left;
    QPoint m_right;
    QList<int> m_heldCaptures;
};
