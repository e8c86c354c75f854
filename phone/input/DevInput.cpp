#include "input/DevInput.h"

DevInput::DevInput(QObject *parent)
    : QObject(parent)
{
}

bool DevInput::dispatchKeyPress(QKeyEvent *) { return false; }
bool DevInput::dispatchKeyRelease(QKeyEvent *) { return false; }
bool DevInput::dispatchMousePress(QMouseEvent *) { return false; }
bool DevInput::dispatchMouseRelease(QMouseEvent *) { return false; }
bool DevInput::dispatchMouseMove(QMouseEvent *) { return false; }
bool DevInput::dispatchWheel(QWheelEvent *) { return false; }
void DevInput::releaseAll(bool) {}
void DevInput::setKeyPoints(int, const QList<QPoint> &) {}
void DevInput::startWheelZoom(double, int, int, bool) {}

void updateGravityForRotation(float) {}
