/*
 * Answers whether a key is held, from a replaceable provider or, by default, from a set of key ids
 * filled by window events. The provider pointer is atomic and the set has its own mutex, so
 * queries may come from other threads while events change the state.
 */
#include "input/KeyStateProvider.h"

#include "common/KeyCodes.h"
#include "input/BaseTouch.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <atomic>

namespace {
std::atomic<KeyStateProvider *> g_provider{nullptr};
}

KeyStateProvider *KeyStateProvider::current()
{
    KeyStateProvider *provider = g_provider.load();
    return provider ? provider : WindowKeyState::instance();
}

void KeyStateProvider::setCurrent(KeyStateProvider *provider)
{
    g_provider.store(provider);
}

WindowKeyState *WindowKeyState::instance()
{
    static WindowKeyState *state = new WindowKeyState;
    return state;
}

bool WindowKeyState::isKeyHeld(int keyId) const
{
    // A wheel step has no release that could end a hold.
    if (keyId == kKeyNone || keyId == kKeyWheelUp || keyId == kKeyWheelDown)
        return false;
    QMutexLocker lock(&m_mutex);
    return m_held.contains(keyId);
}

void WindowKeyState::setKeyHeld(int keyId, bool held)
{
    if (keyId == kKeyNone)
        return;
    QMutexLocker lock(&m_mutex);
    if (held)
        m_held.insert(keyId);
    else
        m_held.remove(keyId);
}

void WindowKeyState::keyEvent(const QKeyEvent *event)
{
    // Auto-repeat can deliver release and press pairs while the key stays down, which would make
    // it flicker as let go.
    if (event->isAutoRepeat())
        return;
    const bool down = event->type() == QEvent::KeyPress;
    const int key = unshiftedKey(event);
    setKeyHeld(key, down);
    // Shift may be let go before the symbol key: drop the shifted form too.
    if (!down && key != event->key())
        setKeyHeld(event->key(), false);
}

void WindowKeyState::mouseEvent(const QMouseEvent *event)
{
    const int key = mouseButtonKeyId(event);
    if (key == kKeyNone)
        return;
    // Qt sends the second press of a double click as a double-click event, so without it that hold
    // would go unnoticed.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        setKeyHeld(key, true);
    else if (event->type() == QEvent::MouseButtonRelease)
        setKeyHeld(key, false);
}

void WindowKeyState::clear()
{
    QMutexLocker lock(&m_mutex);
    m_held.clear();
}
