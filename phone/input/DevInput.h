#pragma once

#include <QList>
#include <QObject>
#include <QPoint>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

// The window's touch-point store. Minimal until the input engine is built:
// it takes no event.
class DevInput : public QObject
{
    Q_OBJECT
public:
    explicit DevInput(QObject *parent);

    bool dispatchKeyPress(QKeyEvent *event);
    bool dispatchKeyRelease(QKeyEvent *event);
    bool dispatchMousePress(QMouseEvent *event);
    bool dispatchMouseRelease(QMouseEvent *event);
    bool dispatchMouseMove(QMouseEvent *event);
    bool dispatchWheel(QWheelEvent *event);
    void releaseAll(bool withMouse);
    void setKeyPoints(int id, const QList<QPoint> &points);
    bool isZooming() const { return false; }
    void startWheelZoom(double steps, int x, int y, bool start);
};

// The resting gravity of the simulated accelerometer for a picture rotation.
void updateGravityForRotation(float degrees);
