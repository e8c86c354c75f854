#pragma once

#include "platform/KeyboardState.h"

#include <QMap>
#include <QMutex>

// Native scan codes on X11 (and in the xkb keymaps of Wayland) are evdev codes
// plus 8; an event without one is read as a US keyboard's key. Only the keys the window itself saw go down and up: the desktop
// does not tell a window about keys pressed elsewhere.
class DEVOD_EXPORT LinuxKeyboardState : public KeyboardState
{
public:
    int scanCode(const QKeyEvent *event) const override;
    bool isVirtualKeyDown(int virtualKey) const override;
    int scanCodeOfVirtualKey(int virtualKey) const override;
    bool isNumLockOn() const override;
    void keyEvent(const QKeyEvent *event) override;
    void forgetHeldKeys() override;

private:
    mutable QMutex m_mutex;
    // Held scan code → its virtual-key code.
    QMap<int, int> m_held;
    bool m_numLock = false;
};
