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

void KeyRepeatFilter::letGo(KeyId id, const QKeyEvent &release, PhysicalKeys::Held held)
{
    m_down.remove(id);
    if (held == PhysicalKeys::Held::No)
        m_letGoAt.insert(id, release.timestamp());
}

std::vector<QKeyEvent> KeyRepeatFilter::take(const QKeyEvent &event)
{
    std::vector<QKeyEvent> out;
    const KeyId id = keyId(event);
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
        const auto letGoAt = m_letGoAt.constFind(id);
        if (letGoAt != m_letGoAt.constEnd()) {
            const bool leftover = *letGoAt == event.timestamp();
            m_letGoAt.remove(id);
            if (leftover) {
                m_droppedPress.insert(id);
                return out;
            }
        }
        m_droppedPress.remove(id);
        const bool repeat = event.isAutoRepeat() || m_down.contains(id);
        m_down.insert(id);
        out.push_back(copyOf(event, repeat));
        return out;
    }
    if (event.type() != QEvent::KeyRelease || event.isAutoRepeat()) {
        out.push_back(copyOf(event, event.isAutoRepeat()));
        return out;
    }
    if (m_droppedPress.remove(id))
        return out;
    if (m_down.contains(id)) {
        const PhysicalKeys::Held held = m_probe ? m_probe(event.nativeScanCode()) : PhysicalKeys::Held::Unknown;
        if (held == PhysicalKeys::Held::Yes) {
            m_heldBack.erase(id);
            m_heldBack.emplace(id, copyOf(event, false));
            return out;
        }
        letGo(id, event, held);
    }
    out.push_back(copyOf(event, false));
    return out;
}

std::vector<QKeyEvent> KeyRepeatFilter::recheck()
{
    std::vector<QKeyEvent> out;
    for (auto kept = m_heldBack.begin(); kept != m_heldBack.end();) {
        const PhysicalKeys::Held held = m_probe ? m_probe(kept->second.nativeScanCode()) : PhysicalKeys::Held::Unknown;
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
    m_letGoAt.clear();
    m_droppedPress.clear();
}
