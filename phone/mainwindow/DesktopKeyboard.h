#pragma once

#include "mainwindow/KeyRepeatFilter.h"

#include <QSet>
#include <QTimer>

class MainWindow;
class PhoneInputMethod;
class QKeyEvent;

// The desktop keyboard over the phone window: which keys and modifiers are
// held, Ctrl+V, Ctrl+A/C/X and text for the phone's own input method, and the
// key lines every other key becomes. A held key stays held however late the
// desktop reports its repeats (KeyRepeatFilter). The window owns it and hands
// it its key events; GUI thread only.
class DesktopKeyboard
{
public:
    DesktopKeyboard(MainWindow *window, PhoneInputMethod *inputMethod);

    // A key press or release as the desktop reported it.
    void keyEvent(const QKeyEvent *event);
    // Releases of every key the desktop holds.
    void releaseAllKeys();
    // Another window took the keyboard: releases of the keys pressed on the
    // phone, whose own releases that window gets; none counts as held.
    void liftKeys();
    // The window came to the front: modifiers let go meanwhile are forgotten.
    void windowActivated();
    // The program lost the desktop's focus.
    void programDeactivated() { m_tabReleaseDone = false; }
    int heldKeyCount() const { return m_heldKeyCount; }

private:
    void pressKey(QKeyEvent *event);
    void releaseKey(QKeyEvent *event);
    bool handlePasteShortcut(QKeyEvent *event);
    bool handleCtrlKeys(QKeyEvent *event);
    void updateModifierFlags(const QKeyEvent *event);
    int linuxKeyCode(const QKeyEvent *event) const;
    void pressOnPhone(int code);
    void releaseOnPhone(int code);

    MainWindow *m_window;
    PhoneInputMethod *m_inputMethod;
    int m_heldKeyCount = 0;
    bool m_leftAltHeld = false;
    bool m_rightAltHeld = false;
    bool m_leftCtrlHeld = false;
    bool m_rightCtrlHeld = false;
    bool m_leftShiftHeld = false;
    bool m_rightShiftHeld = false;
    bool m_tabReleaseDone = false;
    // Keys whose press went to the phone as a key line: only these send a
    // release. A key the window took itself (Esc leaving full screen) never
    // pressed anything on the phone.
    QSet<int> m_keysDownOnPhone;
    KeyRepeatFilter m_repeats;
    // A release kept back is let through once the key is up, should its
    // key's next press never come to this window.
    QTimer m_repeatRecheck;
};
