/*
 * Registers itself as the KeyboardState instance while it lives and answers from values the test
 * sets. One mutex covers the held keys, Num Lock and both counters, so test and code under test
 * may use them from different threads.
 */
#include "FakeKeyboardState.h"

#include <QKeyEvent>

FakeKeyboardState::FakeKeyboardState()
{
    KeyboardState::setInstance(this);
}

FakeKeyboardState::~FakeKeyboardState()
{
    KeyboardState::setInstance(nullptr);
}

int FakeKeyboardState::scanCode(const QKeyEvent *event) const
{
    return int(event->nativeScanCode());
}

bool FakeKeyboardState::isVirtualKeyDown(int virtualKey) const
{
    QMutexLocker lock(&m_mutex);
    return m_held.contains(virtualKey);
}

int FakeKeyboardState::scanCodeOfVirtualKey(int virtualKey) const
{
    // A key that is not held has no scan code here and gives 0.
    QMutexLocker lock(&m_mutex);
    return m_held.value(virtualKey, 0);
}

bool FakeKeyboardState::isNumLockOn() const
{
    QMutexLocker lock(&m_mutex);
    return m_numLock;
}

void FakeKeyboardState::keyEvent(const QKeyEvent *)
{
    QMutexLocker lock(&m_mutex);
    ++m_reported;
}

void FakeKeyboardState::forgetHeldKeys()
{
    QMutexLocker lock(&m_mutex);
    // Only counted: the held keys stay until release() is called for them.
    ++m_forgets;
}

void FakeKeyboardState::hold(int virtualKey, int scanCode)
{
    QMutexLocker lock(&m_mutex);
    // Holding a key again replaces its scan code, and one release() then frees it.
    m_held.insert(virtualKey, scanCode);
}

void FakeKeyboardState::release(int virtualKey)
{
    QMutexLocker lock(&m_mutex);
    m_held.remove(virtualKey);
}

void FakeKeyboardState::setNumLock(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_numLock = on;
}

int FakeKeyboardState::reportedEvents() const
{
    QMutexLocker lock(&m_mutex);
    return m_reported;
}

int FakeKeyboardState::forgetCalls() const
{
    QMutexLocker lock(&m_mutex);
    return m_forgets;
}
