#pragma once

#include <QMutex>
#include <QSet>

class QKeyEvent;
class QMouseEvent;

// Whether a key or mouse button is physically held, by key id. Repeat, GPS,
// 3D-view and macro code ask it from their own threads, so every
// implementation is thread-safe.
class KeyStateProvider
{
public:
    virtual ~KeyStateProvider() = default;
    virtual bool isKeyHeld(int keyId) const = 0;

    // The provider in use; a WindowKeyState when none was set.
    static KeyStateProvider *current();
    // Not owned; null returns to the window's own.
    static void setCurrent(KeyStateProvider *provider);
};

// Held keys as the phone window saw them: its key and mouse handlers feed it
// on the GUI thread. The wheel keys are never held.
class WindowKeyState : public KeyStateProvider
{
public:
    static WindowKeyState *instance();

    bool isKeyHeld(int keyId) const override;
    void setKeyHeld(int keyId, bool held);
    void keyEvent(const QKeyEvent *event);
    void mouseEvent(const QMouseEvent *event);
    // Focus loss: nothing counts as held any more.
    void clear();

private:
    mutable QMutex m_mutex;
    QSet<int> m_held;
};
