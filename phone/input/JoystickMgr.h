#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QTimer>

// Gamepad control ids: 1-32 buttons (index + 1), 33-36 hat up, down, left,
// right, 37 and 38 the left and right stick. Their touch sources and macro
// keys are the id plus kGamepadKeyBase.
enum GamepadControlId {
    kGamepadHatUp = 33,
    kGamepadHatDown = 34,
    kGamepadHatLeft = 35,
    kGamepadHatRight = 36,
    kGamepadLeftStick = 37,
    kGamepadRightStick = 38,
};

// Gamepad readings to touches: the left stick moves a finger around a rocker
// centre, the right stick drags a view finger in strokes, buttons and hat
// directions tap their points or run their macros, and a held combination
// button follows the right stick. Positions are fractions of the overlay.
// GUI thread only.
class JoystickMgr : public QObject
{
    Q_OBJECT
public:
    static JoystickMgr *getInstance();

    void clear();
    bool isCombBtn(int id) const { return m_combButtons.contains(id); }
    static int calcRStickTimeout(float sensitivity);
    QPointF getRealPos(int id) const;

    bool isLeftStickActive() const { return m_leftActive; }
    int heldCombButton() const { return m_heldComb; }
    bool isRightStickTimerActive() const { return m_rightTimer.isActive(); }
    int rightStickPeriod() const { return m_rightPeriod; }

public slots:
    void setLStick(QPointF pos, float rangeRatio);
    void setRStick(QPointF pos, float rangeRatioX, float rangeRatioY, float sensitivity);
    void setCombBtn(int id);
    void setPos(int id, QPointF pos);
    void handleLStick(QPointF pos, bool pressed);
    void handleRStick(QPointF pos, bool pressed);
    void handlePov(int id, bool pressed);
    void handleBtn(int id, bool pressed);
    void updateRStick();
    void releaseLStick();
    void updateLStick();
    void releaseRStick();

private:
    JoystickMgr();
    void pressControl(int id, bool pressed, bool combinable);
    QSizeF overlaySize() const;
    QString foregroundApp() const;

    bool m_leftEnabled = false;
    bool m_rightEnabled = false;
    bool m_leftActive = false;
    int m_heldComb = 0;
    int m_rightPeriod = 15;
    float m_leftRatio = 0.078125f;
    float m_rightRatioX = 0.15625f;
    float m_rightRatioY = 0.15625f;
    QPointF m_leftCentre;
    QPointF m_rightCentre;
    QPointF m_rightCurrent;
    QPointF m_rightStep;
    QPointF m_combAnchor;
    QTimer m_rightTimer;
    QTimer m_leftReleaseTimer;
    QTimer m_leftStartTimer;
    QList<int> m_combButtons;
    QList<QPointF> m_queuedLeft;
    QMap<int, QPointF> m_positions;
};
