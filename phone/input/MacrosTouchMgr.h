#pragma once

#include "input/BaseTouch.h"

#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QStringList>

class MacrosThread;

// Source id offset of the virtual keys of keydown, keymove and keyup.
constexpr int kMacroPointOffset = 0x25fffff;

// Keys, mouse buttons, wheel steps and gamepad controls that run a macro: the
// normalised scripts, the registry of running scripts and the fingers they
// hold. Setters, handlers and point slots run on the GUI thread; the script
// table and the registry are also read and changed by macro threads, so they
// sit behind a lock.
class MacrosTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static MacrosTouchMgr *getInstance();

    void clear();
    // One layer's macros (and their running entries) only: the keyboard's
    // push and the gamepad's push each replace their own and leave the
    // other's working.
    void clearKeyMacros();
    void clearJoyMacros();
    void setMacro(int keyId, const QString &text);
    // Gamepad control id 1-36; an empty text removes its macro.
    void setJoyMacro(int controlId, const QString &text);
    void removeMacro(int keyId);

    // Any thread.
    QStringList macroLines(int keyId) const;
    bool isRunning(int keyId) const;
    void setRunning(int keyId, MacrosThread *thread);
    // Enters the key as run inline by another script when nothing runs for
    // it; false when something already does.
    bool claimInline(int keyId);
    // With an owner, removes the entry only while it is that thread's, so a
    // script that outlived clear() never drops its successor's entry.
    void finishThread(int keyId, MacrosThread *owner = nullptr);

    // Fingers held by running macros now and as they were before the last
    // change, by point id.
    QMap<int, QPointF> currentPoints() const { return m_currentPoints; }
    QMap<int, QPointF> previousPoints() const { return m_previousPoints; }

    bool isMapped(int keyId) override;
    bool keyPress(int keyId, bool autoRepeat) override;
    bool keyRelease(int keyId) override;
    bool mousePress(QMouseEvent *event) override;
    bool mouseRelease(QMouseEvent *event) override;
    bool wheel(QWheelEvent *event) override;
    // Gamepad buttons and hat directions, by key id.
    bool joyButton(int keyId, bool pressed);

public slots:
    void setPoint(int id, QPointF pos);
    void removePoint(int id);
    void setKeyPoint(int id, QPointF pos);
    void moveKeyPoint(int id, QPointF pos);
    void removeKeyPoint(int id);
    void stopLoop(int keyId);

private:
    MacrosTouchMgr() = default;
    bool pressMapped(int keyId, bool autoRepeat);
    void removeLayer(bool gamepad);

    QMap<int, QPointF> m_currentPoints;
    QMap<int, QPointF> m_previousPoints;
    mutable QMutex m_mutex;
    QMap<int, QStringList> m_macros;
    QMap<int, QPointer<MacrosThread>> m_running;
};
