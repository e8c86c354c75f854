#include "mainwindow/KeyRepeatFilter.h"

KeyRepeatFilter::KeyRepeatFilter(HeldProbe probe)
    : m_probe(std::move(probe))
{
}

KeyRepeatFilter::KeyId KeyRepeatFilter::keyId(const QKeyEvent &event)
{
    // Synthetic events may have no scan code: their key stands for it.
    return event.nativeScanCode() != 0 ? KeyId(event.nativeScanCode()) : -KeyId(event.key()) - 1;
}

QKeyEvent KeyRepeatFilter::copyOf(const QKeyEvent &event, bool autoRepeat)
{
    // QKeyEvent::modifiers() flips a modifier key's own bit; the base's are
    // the ones the event was made with.
    QKeyEvent copy(event.type(), event.key(), event.QInputEvent::modifiers(), event.nativeScanCode(),
                   event.nativeVirtualKey(), event.nativeModifiers(), event.text(), autoRepeat,
                   ushort(event.count()));
    copy.setTimestamp(event.timestamp());
    return copy;
}

PhysicalKeys::Held KeyRepeatFilter::askHeld(const QKeyEvent &event) const
{
    return m_probe ? m_probe(event.nativeScanCode()) : PhysicalKeys::Held::Unknown;
}

void KeyRepeatFilter::letGo(KeyId id, const QKeyEvent &release, PhysicalKeys::Held held)
{
    m_down.remove(id);
    if (held == PhysicalKeys::Held::No)
        m_letGo.insert(id, release.timestamp());
}

std::vector<QKeyEvent> KeyRepeatFilter::take(const QKeyEvent &event)
{
    std::vector<QKeyEvent> out;
    const KeyId id = keyId(event);
    const auto letGoAt = m_letGo.find(id);
    if (letGoAt != m_letGo.end()) {
        // Repeats the window had not read yet as the key was let go: a
        // release, or a press that came with the release before it.
        if (event.type() == QEvent::KeyRelease) {
            *letGoAt = event.timestamp();
            return out;
        }
        if (event.type() == QEvent::KeyPress && (event.isAutoRepeat() || *letGoAt == event.timestamp()))
            return out;
        m_letGo.erase(letGoAt);
    }
    if (event.type() == QEvent::KeyPress) {
        const auto kept = m_heldBack.find(id);
        if (kept != m_heldBack.end()) {
            const QKeyEvent release = kept->second;
            m_heldBack.erase(kept);
            if (release.timestamp() == event.timestamp()) {
                out.push_back(copyOf(event, true));
                return out;
            }
            // Let go and pressed again before the window system was asked.
            m_down.remove(id);
            out.push_back(release);
        }
        const bool repeat = event.isAutoRepeat() || m_down.contains(id);
        m_down.insert(id);
        out.push_back(copyOf(event, repeat));
        return out;
    }
    if (event.type() != QEvent::KeyRelease || event.isAutoRepeat() || !m_down.contains(id)) {
        out.push_back(copyOf(event, event.isAutoRepeat()));
        return out;
    }
    const PhysicalKeys::Held held = askHeld(event);
    if (held == PhysicalKeys::Held::Yes) {
        m_heldBack.erase(id);
        m_heldBack.emplace(id, copyOf(event, false));
        return out;
    }
    letGo(id, event, held);
    out.push_back(copyOf(event, false));
    return out;
}

std::vector<QKeyEvent> KeyRepeatFilter::recheck()
{
    std::vector<QKeyEvent> out;
    for (auto kept = m_heldBack.begin(); kept != m_heldBack.end();) {
        const PhysicalKeys::Held held = askHeld(kept->second);
        if (held == PhysicalKeys::Held::Yes) {
            ++kept;
            continue;
        }
        letGo(kept->first, kept->second, held);
        out.push_back(kept->second);
        kept = m_heldBack.erase(kept);
    }
    return out;
}

void KeyRepeatFilter::forget()
{
    m_down.clear();
    m_heldBack.clear();
    m_letGo.clear();
}
