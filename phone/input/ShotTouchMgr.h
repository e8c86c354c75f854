#pragma once

#include "input/BaseTouch.h"

#include <QPoint>
#include <QRect>
#include <QTimer>

#include <atomic>
#include <functional>

// Shooting mode: an aim key toggles it; while it is on the cursor is hidden
// and kept in the video, every relative mouse movement drags a view finger
// put down at the view centre, and the left button taps the fire point. The
// view finger is put down again at the centre when the drag would leave the
// view rectangle, after pauses and after rapid back-and-forth moves, as the
// game's settings say.
class ShotTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static ShotTouchMgr *getInstance();

    void clear();
    // point: where the view is dragged; s and v the configured horizontal and
    // vertical sensitivities.
    void setAimKey(int keyId, const QPointF &point, float s, float v);
    void setFirePos(const QPointF &point);
    // Raw movement of the system mouse instead of cursor differences.
    void setMouseMoveMode(bool on) { m_mouseMoveMode = on; }
    void loadGameSettings();

    // Read by the system-mouse thread as well.
    bool isShotMode() const { return m_shotMode.load(); }
    // Shooting mode will be entered again after a delay.
    bool isEnterPending() const { return m_enterPending; }
    void setEnterPending(bool pending) { m_enterPending = pending; }
    bool hasViewCentre() const { return enabled && !m_viewCentre.isNull(); }
    bool hasViewEdge() const { return m_hasViewEdge; }
    float sensitivityX() const { return m_sensX; }
    float sensitivityY() const { return m_sensY; }
    QPointF viewCentre() const { return m_viewCentre; }
    int repairCount() const { return m_repairCount; }
    // Edge margins m1-m4 in phone pixels.
    QList<int> edgeMargins() const { return {m_margins[0], m_margins[1], m_margins[2], m_margins[3]}; }

    void startEnterTimer(int ms) { m_enterTimer.start(ms); }
    void stopEnterTimer() { m_enterTimer.stop(); }
    bool isEnterTimerActive() const { return m_enterTimer.isActive(); }
    bool isRepairTimerActive() const { return m_repairTimer.isActive(); }

    // 0 leave, 1 enter, 2 toggle.
    void switchShotMode(int mode);
    // Leaves shooting mode now and returns to it after the delay.
    void reenterShotMode(int ms);
    void releaseShot();

    // Overlay coordinates shifted by the video origin.
    QRect viewRect() const;
    double curveX(double a) const;
    double curveY(double a) const;

    // Milliseconds of a steady clock; tests set their own.
    void setClock(std::function<qint64()> clock);

    bool isMapped(int keyId) override;
    bool keyPress(int keyId, bool autoRepeat) override;
    bool keyRelease(int keyId) override;
    bool wheel(QWheelEvent *event) override;
    bool mousePress(QMouseEvent *event) override;
    bool mouseRelease(QMouseEvent *event) override;

signals:
    // Emitted on the system-mouse thread: the cursor relative to the overlay's
    // top-left corner and the device's movement.
    void sigMoveShotView(const QPoint &pos, int diX, int diY);

public slots:
    void timerEnterShot();
    void timerRepairView();
    void handleMoveShotMode(const QPoint &pos, int diX, int diY);

private:
    ShotTouchMgr();
    void recenterCursor();
    bool needsViewReset(const QPointF &p);
    void countDirectionChanges();
    void resetDrag();
    // Phone long and short side.
    void phoneSides(double *longSide, double *shortSide) const;
    double scaleX() const;
    double scaleY() const;
    qint64 now() const;

    int m_aimKey = 0;
    QPointF m_firePos;
    QPointF m_viewCentre;
    QPointF m_viewStart;
    QPointF m_lastPos;
    QPointF m_lastDelta;
    QPointF m_accumulated;
    float m_sensX = 0.1f;
    float m_sensY = 0.1f;
    std::atomic<bool> m_shotMode{false};
    bool m_enterPending = false;
    bool m_baselinePending = false;
    bool m_fireByView = false;
    bool m_mouseMoveMode = false;
    bool m_wheelUpPending = false;
    bool m_wheelDownPending = false;
    int m_exitDelay = -1;
    bool m_hasViewEdge = false;
    int m_repairCount = 0;
    QPoint m_viewOffset{65, 65};
    int m_margins[4] = {10, 10, 10, 10};
    bool m_curveOn = false;
    bool m_boostY = false;
    bool m_resetOnJump = false;
    bool m_fireWithView = false;
    int m_directionChanges = 0;
    double m_lastDeltaX = 0;
    qint64 m_lastMoveTick = 0;
    QTimer m_enterTimer;
    QTimer m_repairTimer;
    std::function<qint64()> m_clock;
};
