#pragma once

#include "platform/PhysicalKeys.h"

#include <QHash>
#include <QKeyEvent>
#include <QSet>

#include <functional>
#include <map>
#include <vector>

// Tells a held key's repeats from its presses and releases, however late the
// desktop's events come. On X a repeat is a release and a press with the same
// time, and the desktop marks the pair as a repeat only when the press is
// already there as it reads the release, which a busy machine often does not
// manage. An unmarked release of a key the window system still holds is kept
// back until that key's next press tells what it was: a press with the same
// time is the repeat's (the release goes, the press is a repeat), another time
// a quick new press (the release first, then the press). A key the window
// system has let go of by the time its release is read is let go on the
// phone at once, and the repeats of it still on their way are dropped. A
// press of a key that is down already is a repeat too, as desktops that send
// no release between repeats report them. GUI thread only.
class KeyRepeatFilter
{
public:
    using HeldProbe = std::function<PhysicalKeys::Held(quint32 nativeScanCode)>;

    explicit KeyRepeatFilter(HeldProbe probe);

    // What one event from the desktop becomes, in order: nothing, the event
    // itself or as a repeat, or a release kept back before it.
    std::vector<QKeyEvent> take(const QKeyEvent &event);
    // The releases kept back whose keys the window system let go of since.
    std::vector<QKeyEvent> recheck();
    bool holdsRelease() const { return !m_heldBack.empty(); }
    // Another window has the keyboard: no key is down, nothing is kept back.
    void forget();

private:
    using KeyId = qint64;
    static KeyId keyId(const QKeyEvent &event);
    static QKeyEvent copyOf(const QKeyEvent &event, bool autoRepeat);
    PhysicalKeys::Held askHeld(const QKeyEvent &event) const;
    // A release let through: the key is up.
    void letGo(KeyId id, const QKeyEvent &release, PhysicalKeys::Held held);

    HeldProbe m_probe;
    QSet<KeyId> m_down;
    std::map<KeyId, QKeyEvent> m_heldBack;
    // Keys let go while the window system had let go of them already, with
    // the time of their last release: repeats read late follow it.
    QHash<KeyId, ulong> m_letGo;
};
