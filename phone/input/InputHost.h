#pragma once

#include <QString>

class MultiTouchEvent;

// What the input engine needs of the phone window: where finished touch
// frames go, the window's switches and sizes, and its cursor. The main window
// implements it; tests use a fake.
class InputHost
{
public:
    virtual ~InputHost() = default;

    // Writes the event to the phone as one "MULTI2:" line.
    virtual void sendMultiTouchEvent(const MultiTouchEvent &event) = 0;
    virtual bool isKeyMappingEnabled() const = 0;
    // The phone shows its on-screen input method.
    virtual bool isInputMethodShown() const = 0;
    virtual int overlayWidth() const = 0;
    virtual int overlayHeight() const = 0;
    virtual int windowHeight() const = 0;
    virtual QString foregroundApp() const = 0;
    // Cursor clip of the video area (active, reset).
    virtual void refreshCursorClip(bool active, bool reset) = 0;
    // Arrow cursor on the video area and the key-mapping overlay.
    virtual void restoreArrowCursor() = 0;
};
