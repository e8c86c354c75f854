/*
 * Lets tests run a real DevInput without a window or a keyboard. InputEngineFixture resets the
 * touch managers, which are singletons, and connects a new DevInput to FakeInputHost and
 * FakeKeyState. The host answers the engine's questions from public fields and records what would
 * be sent; the key state says which keys are held. A test sets those fields, feeds the engine with
 * events from the helpers at the end and collects the output with takeLines.
 */
#pragma once

#include "input/AttackTouchMgr.h"
#include "input/CooperateTouchMgr.h"
#include "input/DevInput.h"
#include "input/GAccelTouchMgr.h"
#include "input/GpsTouchMgr.h"
#include "input/InputHost.h"
#include "input/KeyStateProvider.h"
#include "input/MobaAidTouchMgr.h"
#include "input/MouseTouchMgr.h"
#include "input/MoveTouchMgr.h"
#include "input/ObserveTouchMgr.h"
#include "input/MultiTouchEvent.h"
#include "input/MultiTouchManager.h"
#include "common/CursorClip.h"
#include "input/RecordTouchMgr.h"
#include "input/RepeatTouchMgr.h"
#include "input/ShotTouchMgr.h"
#include "input/SingleTouchMgr.h"
#include "input/SkillTouchMgr.h"
#include "input/SwipeTouchMgr.h"
#include "input/View3dTouchMgr.h"

#include <QByteArrayList>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMutex>
#include <QSet>
#include <QWheelEvent>

#include <memory>

// The window's side of the input engine: keeps every line it would send,
// positions unmapped.
class FakeInputHost : public InputHost
{
public:
    bool sendMultiTouchEvent(const MultiTouchEvent &event) override
    {
        // Only presses are checked against the picture; moves and releases are recorded wherever
        // they are. One point outside refuses the whole event, and no line is kept. Points are
        // rounded first: in a picture 100 wide starting at 0, x = 99.4 counts as 99 and is inside,
        // while 99.6 becomes 100 and is outside.
        if (!picture.isNull() && event.type() == MultiTouchEvent::pressType()) {
            for (const TouchItem &item : event.items()) {
                if (!picture.contains(item.point.pos().toPoint()))
                    return false;
            }
        }
        lines.append(buildMulti2Line(event, nullptr));
        return true;
    }
    bool isKeyMappingEnabled() const override { return keyMappingEnabled; }
    bool isInputMethodShown() const override { return inputMethodShown; }
    int overlayWidth() const override { return width; }
    int overlayHeight() const override { return height; }
    // Shares the height field with overlayHeight, so a test can't give the two different values.
    int windowHeight() const override { return height; }
    QString foregroundApp() const override { return app; }
    void refreshCursorClip(bool active, bool reset) override
    {
        // The flags are written as digits: active without reset gives "1,0".
        clipCalls.append(QString("%1,%2").arg(active).arg(reset));
    }
    void restoreArrowCursor() override
    {
        ++arrowCursorCalls;
        // Undoes setBlankCursor, so blankCursor tells which of the two calls came last.
        blankCursor = false;
    }
    QPoint overlayGlobalTopLeft() const override { return overlayCorner; }
    QPoint videoOrigin() const override { return origin; }
    int frameMargin() const override { return margin; }
    int naviMode() const override { return navigation; }
    QString configName() const override { return config; }
    bool isWindowVisible() const override { return visible; }
    void setWindowMouseTracking(bool on) override { mouseTracking = on; }
    void setBlankCursor() override { blankCursor = true; }
    // The video area starts at the overlay's corner.
    QPoint mapToRender(const QPoint &global) const override { return global - overlayCorner; }
    void clearMousePressed() override { ++mousePressedClears; }
    void suspendShortcut(int) override {}
    void restoreShortcuts() override {}
    void setGamepadBtnVisible(bool) override {}

    // Joins the lines without a separator and empties the list, so a call returns only what was
    // sent since the one before.
    QByteArray takeLines()
    {
        const QByteArray all = lines.join();
        lines.clear();
        return all;
    }

    QByteArrayList lines;
    bool keyMappingEnabled = true;
    bool inputMethodShown = false;
    int width = 1000;
    int height = 1000;
    QString app = "com.example.game";
    QStringList clipCalls;
    int arrowCursorCalls = 0;
    // mapToRender subtracts this corner: with (100, 50), the global point (130, 70) becomes (30,
    // 20). The null default leaves positions unchanged.
    QPoint overlayCorner;
    QPoint origin;
    // Presses off it are refused, as the window refuses them off the phone's
    // picture; null takes every press.
    QRect picture;
    int margin = 0;
    int navigation = 0;
    QString config;
    bool visible = true;
    bool mouseTracking = true;
    bool blankCursor = false;
    int mousePressedClears = 0;
};

// Physical key state the tests decide.
class FakeKeyState : public KeyStateProvider
{
public:
    bool isKeyHeld(int keyId) const override
    {
        // The lock allows one thread to ask for a key while another calls set.
        QMutexLocker lock(&mutex);
        return held.contains(keyId);
    }
    void set(int keyId, bool down)
    {
        QMutexLocker lock(&mutex);
        if (down)
            held.insert(keyId);
        else
            held.remove(keyId);
    }

    // Mutable because isKeyHeld is const and still has to lock it.
    mutable QMutex mutex;
    QSet<int> held;
};

// A fresh store, a fake window and every manager unconfigured.
class InputEngineFixture
{
public:
    InputEngineFixture()
    {
        // The managers outlive a single fixture, so what an earlier test left running or
        // configured would otherwise leak into this one. Repeats are stopped before anything is
        // cleared.
        RepeatTouchMgr::getInstance()->stopAll();
        // Each lambda has a type of its own, and a braced list needs a single one. The plus sign
        // turns them into plain function pointers, which works only as long as they capture
        // nothing.
        for (auto clear : {+[] { SingleTouchMgr::getInstance()->clear(); },
                           +[] { AttackTouchMgr::getInstance()->clear(); },
                           +[] { SwipeTouchMgr::getInstance()->clear(); },
                           +[] { View3dTouchMgr::getInstance()->clear(); },
                           +[] { GAccelTouchMgr::getInstance()->clear(); },
                           +[] { RepeatTouchMgr::getInstance()->clear(); },
                           +[] { RecordTouchMgr::getInstance()->clear(); },
                           +[] { CooperateTouchMgr::getInstance()->clear(); },
                           +[] { GpsTouchMgr::getInstance()->clear(); },
                           +[] { ShotTouchMgr::getInstance()->clear(); },
                           +[] { MoveTouchMgr::getInstance()->clear(); },
                           +[] { MoveTouchMgr::getInstance()->stopNavigation(); },
                           +[] { SkillTouchMgr::getInstance()->clear(); },
                           +[] { ObserveTouchMgr::getInstance()->clear(); },
                           +[] { MobaAidTouchMgr::getInstance()->clear(); }})
            clear();
        ::refreshCursorClip(false, true);
        MouseTouchMgr::getInstance()->stopWheelDrag();
        MouseTouchMgr::getInstance()->setWheelEnabled(true);
        MultiTouchManager::getInstance()->reset();
        // Created after the resets, so the new engine starts with cleared managers.
        input.reset(new DevInput(nullptr));
        input->setHost(&host);
        KeyStateProvider::setCurrent(&keys);
    }
    ~InputEngineFixture()
    {
        // The provider is a global pointer to a member of this object, so it is cleared before
        // that member goes away.
        KeyStateProvider::setCurrent(nullptr);
        input.reset();
    }

    FakeInputHost host;
    FakeKeyState keys;
    // Declared after host and keys, so it is destroyed before them in any case.
    std::unique_ptr<DevInput> input;
};

// The event carries no text, so code under test has to go by the key code.
inline QKeyEvent keyEvent(QEvent::Type type, int key, bool autoRepeat = false,
                          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeyEvent(type, key, modifiers, QString(), autoRepeat);
}

// The position serves as both the local and the global one. In Qt, held is the state after the
// event: a press includes its own button, a release doesn't.
inline QMouseEvent mouseEvent(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
                              QPointF pos = QPointF(10, 10))
{
    return QMouseEvent(type, pos, pos, button, held, Qt::NoModifier);
}

// Only the vertical angle is set and the pixel delta stays null. Qt counts in eighths of a degree,
// so one notch of a common mouse wheel is 120.
inline QWheelEvent wheelEvent(int deltaY, QPointF pos = QPointF(100, 500))
{
    return QWheelEvent(pos, pos, QPoint(), QPoint(0, deltaY), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
}
