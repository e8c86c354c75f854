/*
 * Turns key events into set 1 scan codes and remembers which keys are held. keyEvent() feeds the
 * map of held keys and the Num Lock state, and the query methods answer from these under the same
 * mutex. So the answers are only as current as the last event passed in.
 */
#include "platform/LinuxKeyboardState.h"

#include "platform/ScanCodes.h"

#include <QKeyEvent>

namespace {
// Mod2 carries Num Lock in the default X11 and xkb modifier maps.
constexpr quint32 kNumLockModifier = 0x10;
constexpr int kX11KeycodeOffset = 8;

int genericScanCode(int virtualKey)
{
    switch (virtualKey) {
    case VkShift: return 0x2A;
    case VkControl: return 0x1D;
    case VkMenu: return 0x38;
    default: return 0;
    }
}

bool isSideOf(int generic, int virtualKey)
{
    switch (generic) {
    case VkShift: return virtualKey == VkLShift || virtualKey == VkRShift;
    case VkControl: return virtualKey == VkLControl || virtualKey == VkRControl;
    case VkMenu: return virtualKey == VkLMenu || virtualKey == VkRMenu;
    default: return false;
    }
}
} // namespace

int LinuxKeyboardState::scanCode(const QKeyEvent *event) const
{
    const int native = int(event->nativeScanCode());
    // Native codes up to 8 leave no evdev code after the offset, so the Qt key decides. A native
    // code of 38 becomes evdev code 30.
    if (native <= kX11KeycodeOffset)
        return set1ScanCodeFromQtKey(event->key());
    return set1ScanCodeFromEvdev(native - kX11KeycodeOffset);
}

bool LinuxKeyboardState::isVirtualKeyDown(int virtualKey) const
{
    return scanCodeOfVirtualKey(virtualKey) != 0;
}

int LinuxKeyboardState::scanCodeOfVirtualKey(int virtualKey) const
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_held.cbegin(); it != m_held.cend(); ++it) {
        if (it.value() == virtualKey)
            return it.key();
        // A held left or right key also answers for its generic key: with only VkRShift held,
        // asking for VkShift gives 0x2A, not the right key's own scan code.
        if (isSideOf(virtualKey, it.value()))
            return genericScanCode(virtualKey);
    }
    return 0;
}

bool LinuxKeyboardState::isNumLockOn() const
{
    QMutexLocker lock(&m_mutex);
    return m_numLock;
}

void LinuxKeyboardState::keyEvent(const QKeyEvent *event)
{
    // Synthetic events tell nothing about the keyboard.
    if (event->nativeScanCode() == 0)
        return;
    const int scan = scanCode(event);
    QMutexLocker lock(&m_mutex);
    // Updated before the scan code is checked, so a key without a known code still refreshes Num
    // Lock.
    m_numLock = (event->nativeModifiers() & kNumLockModifier) != 0;
    if (scan == 0)
        return;
    if (event->type() == QEvent::KeyPress) {
        if (const int virtualKey = virtualKeyFromScanCode(scan))
            m_held.insert(scan, virtualKey);
    } else if (event->type() == QEvent::KeyRelease && !event->isAutoRepeat()) {
        // Auto-repeat releases are skipped because the key is still physically down.
        m_held.remove(scan);
    }
}

void LinuxKeyboardState::forgetHeldKeys()
{
    QMutexLocker lock(&m_mutex);
    m_held.clear();
}
