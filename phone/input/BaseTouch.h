#pragma once

#include <QList>
#include <QObject>
#include <QPointF>

class InputHost;
class QMouseEvent;
class QWheelEvent;

// Key ids of the pointer inputs a manager can map; keyboard keys use their
// unshifted Qt key code, gamepad controls their id plus kGamepadKeyBase.
enum TouchKeyId {
    kKeyNone = 0,
    kKeyWheelUp = -1,
    kKeyMouseRight = -2,
    kKeyWheelDown = -3,
    kKeyMouseMiddle = -4,
    kKeyMouseBack = -8,
    kKeyMouseForward = -16,
};
constexpr int kGamepadKeyBase = 0x24fffff;

// Input kinds of BaseTouch::inputKinds.
enum TouchInputKind {
    kInputKeyboard = 1,
    kInputMouseButton = 2,
    kInputWheel = 4,
};

int mouseButtonKeyId(const QMouseEvent *event);
int wheelKeyId(const QWheelEvent *event);
int inputKindOf(int keyId);

// Base of the runtime touch managers. Every handler answers true when it
// consumed the input, which ends the dispatch chain.
class BaseTouch : public QObject
{
    Q_OBJECT
public:
    BaseTouch();

    virtual bool isMapped(int keyId);
    virtual bool keyPress(int keyId, bool autoRepeat);
    virtual bool keyRelease(int keyId);
    virtual bool mousePress(QMouseEvent *event);
    virtual bool mouseRelease(QMouseEvent *event);
    virtual bool mouseMove(QMouseEvent *event);
    virtual bool wheel(QWheelEvent *event);

    bool acceptsKeys() const { return enabled && (inputKinds & kInputKeyboard); }
    bool acceptsMouseButtons() const { return enabled && (inputKinds & kInputMouseButton); }
    bool acceptsWheel() const { return enabled && (inputKinds & kInputWheel); }
    void setReloadPending(bool pending) { reloadPending = pending; }
    bool isReloadPending() const { return reloadPending; }
    bool isEnabled() const { return enabled; }
    int inputKindMask() const { return inputKinds; }

protected:
    // Store operations that tolerate a window not made yet.
    static void setPoints(int sourceId, const QList<QPointF> &points);
    static void removePoints(int sourceId);
    static bool hasPoints(int sourceId);
    static QList<QPointF> points(int sourceId);
    static void send();
    // The window's side; null before the window made its store.
    static InputHost *host();
    // The phone's foreground app, empty without a window.
    static QString currentApp();

    bool enabled = false;
    int inputKinds = 0;
    bool reloadPending = false;
};

// Lifts one source when its timer fires.
class DelayedRelease
{
public:
    explicit DelayedRelease(int sourceId) : m_sourceId(sourceId) {}
    void operator()() const;

private:
    int m_sourceId;
};
