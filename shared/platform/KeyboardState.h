#pragma once

#include "devod_global.h"

class QKeyEvent;

// The desktop keyboard as the phone window needs it: the set-1 scan code of a
// key event, which keys are held (by virtual-key code, see ScanCodes.h) and
// the Num Lock state. The window reports every key event it receives; the
// input engine's threads ask, so implementations are thread-safe.
class DEVOD_EXPORT KeyboardState
{
public:
    virtual ~KeyboardState();

    // Bit 8 set for extended keys; 0 when the platform gives no code.
    virtual int scanCode(const QKeyEvent *event) const = 0;
    // The generic Shift, Ctrl and Alt codes (16-18) are held while either
    // side is.
    virtual bool isVirtualKeyDown(int virtualKey) const = 0;
    // The scan code of a held key; for a generic modifier its left key's code
    // without the extended bit. 0 when nothing with that code is held.
    virtual int scanCodeOfVirtualKey(int virtualKey) const = 0;
    virtual bool isNumLockOn() const = 0;
    virtual void keyEvent(const QKeyEvent *event) = 0;
    // Keys released while another window had the keyboard are never reported.
    virtual void forgetHeldKeys() = 0;

    static KeyboardState *instance();
    // Tests put a fake here; nullptr restores the system's own.
    static void setInstance(KeyboardState *replacement);
};
