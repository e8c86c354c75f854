/*
 * Translates mouse and wheel events into key ids and gives the touch managers their common access
 * to the point store. The default handlers consume nothing, so a manager overrides just the inputs
 * it maps. setPoints() and removePoints() only change the store in DevInput; the change reaches
 * the phone side through a following send().
 */
#include "input/BaseTouch.h"

#include "input/DevInput.h"
#include "input/InputHost.h"

#include <QMouseEvent>
#include <QWheelEvent>

// Uses the button that caused the event, not the ones held. The left button has no id and gives
// kKeyNone.
int mouseButtonKeyId(const QMouseEvent *event)
{
    switch (event->button()) {
    case Qt::RightButton: return kKeyMouseRight;
    case Qt::MiddleButton: return kKeyMouseMiddle;
    case Qt::BackButton: return kKeyMouseBack;
    case Qt::ForwardButton: return kKeyMouseForward;
    default: return kKeyNone;
    }
}

// Only the sign of the vertical angle counts; purely horizontal scrolling gives kKeyNone.
int wheelKeyId(const QWheelEvent *event)
{
    const int dy = event->angleDelta().y();
    if (dy > 0)
        return kKeyWheelUp;
    if (dy < 0)
        return kKeyWheelDown;
    return kKeyNone;
}

// Gamepad ids fall into the default case, so they count as keyboard input and pass acceptsKeys().
int inputKindOf(int keyId)
{
    switch (keyId) {
    case kKeyNone: return 0;
    case kKeyMouseRight:
    case kKeyMouseMiddle:
    case kKeyMouseBack:
    case kKeyMouseForward: return kInputMouseButton;
    case kKeyWheelUp:
    case kKeyWheelDown: return kInputWheel;
    default: return kInputKeyboard;
    }
}

BaseTouch::BaseTouch()
    : QObject(nullptr)
{
}

bool BaseTouch::isMapped(int) { return false; }
bool BaseTouch::keyPress(int, bool) { return false; }
bool BaseTouch::keyRelease(int) { return false; }
bool BaseTouch::mousePress(QMouseEvent *) { return false; }
bool BaseTouch::mouseRelease(QMouseEvent *) { return false; }
bool BaseTouch::mouseMove(QMouseEvent *) { return false; }
bool BaseTouch::wheel(QWheelEvent *) { return false; }

void BaseTouch::setPoints(int sourceId, const QList<QPointF> &points)
{
    if (DevInput *input = DevInput::instance())
        input->setKeyPoints(sourceId, points);
}

void BaseTouch::removePoints(int sourceId)
{
    if (DevInput *input = DevInput::instance())
        input->removeKeyPoints(sourceId);
}

bool BaseTouch::hasPoints(int sourceId)
{
    DevInput *input = DevInput::instance();
    return input && input->hasKeyPoints(sourceId);
}

QList<QPointF> BaseTouch::points(int sourceId)
{
    DevInput *input = DevInput::instance();
    return input ? input->keyPoints(sourceId) : QList<QPointF>();
}

void BaseTouch::send()
{
    if (DevInput *input = DevInput::instance())
        input->sendTouches();
}

InputHost *BaseTouch::host()
{
    DevInput *input = DevInput::instance();
    return input ? input->host() : nullptr;
}

QString BaseTouch::currentApp()
{
    InputHost *h = host();
    return h ? h->foregroundApp() : QString();
}

// Looks the store up when the timer fires, because DevInput may be gone by then.
void DelayedRelease::operator()() const
{
    if (DevInput *input = DevInput::instance()) {
        input->removeKeyPoints(m_sourceId);
        input->sendTouches();
    }
}
