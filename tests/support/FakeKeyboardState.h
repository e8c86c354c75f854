#pragma once

#include "platform/KeyboardState.h"

#include <QMap>
#include <QMutex>

// Stands in for the desktop keyboard while it lives: a key event's native scan
// code is taken as its set-1 code, and the held keys and Num Lock are what the
// test sets. Key events the window reports are counted, not tracked.
class FakeKeyboardState : public KeyboardState
{
public:
    FakeKeyboardState();
    ~FakeKeyboardState() override;

    int scanCode(const QKeyEvent *event) const override;
    bool isVirtualKeyDown(int virtualKey) const override;
    int scanCodeOfVirtualKey(int virtualKey) const override;
    bool isNumLockOn() const override;
    void keyEvent(const QKeyEvent *event) override;
    void forgetHeldKeys() override;

    void hold(int virtualKey, int scanCode);
    void release(int virtualKey);
    void setNumLock(bool on);
    int reportedEvents() const;
    int forgetCalls() const;

private:
    mutable QMutex m_mutex;
    QMap<int, int> m_held; // virtual key → scan code
    bool m_numLock = false;
    int m_reported = 0;
    int m_forgets = 0;
};
