/*
 * Turns a key sequence into a hot-key registration with the backend and reports presses through
 * activated(). setKey() only stores a sequence; registerHotKey() splits it into the Qt key and
 * modifiers from which identifier() is computed. To change a live key, call unregisterHotKey(),
 * setKey() and registerHotKey() in that order.
 */
#include "shortcuts/RodeGlobalShortCut.h"

#include "platform/GlobalHotKeyBackend.h"
#include "platform/ScanCodes.h"
#include "shortcuts/RodeShortcutWinEventFilter.h"

#include <QCoreApplication>

namespace {
const int kModifierMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
} // namespace

RodeGlobalShortCut::RodeGlobalShortCut(QString sequence, QCoreApplication *application)
    : m_filter(new RodeShortcutWinEventFilter(this))
    , m_key(sequence, QKeySequence::NativeText)
{
    if (application)
        application->installNativeEventFilter(m_filter);
    registerHotKey();
}

RodeGlobalShortCut::~RodeGlobalShortCut()
{
    unregisterHotKey();
    // The application may already be gone at shutdown; while it lives, it must forget the filter
    // before the delete.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(m_filter);
    delete m_filter;
}

void RodeGlobalShortCut::setKey(QKeySequence key)
{
    m_key = key;
}

const QKeySequence &RodeGlobalShortCut::key() const
{
    return m_key;
}

bool RodeGlobalShortCut::isRegistered() const
{
    return m_registered;
}

// Computed from the stored members so that an unregistration always matches
// the last registration, even after setKey.
int RodeGlobalShortCut::identifier() const
{
    // For Ctrl + 1 this is 49 ^ 2 = 51.
    return nativeKeycode(Qt::Key(m_qtKey)) ^ nativeModifiers(Qt::KeyboardModifiers(m_qtModifiers));
}

void RodeGlobalShortCut::registerHotKey()
{
    if (m_registered)
        return;
    // Only the first chord counts. Alt + X is 0x08000058, split into key 0x58 and modifier
    // 0x08000000; an empty sequence gives key 0.
    const int combined = m_key.isEmpty() ? 0 : m_key[0];
    m_qtKey = combined & ~int(Qt::KeyboardModifierMask);
    m_qtModifiers = combined & kModifierMask;
    const int virtualKey = nativeKeycode(Qt::Key(m_qtKey));
    m_registered = virtualKey != 0
        && GlobalHotKeyBackend::instance()->registerHotKey(
            identifier(), nativeModifiers(Qt::KeyboardModifiers(m_qtModifiers)), virtualKey);
}

bool RodeGlobalShortCut::unregisterHotKey()
{
    const bool ok = GlobalHotKeyBackend::instance()->unregisterHotKey(identifier());
    // A failed release leaves the flag as it was; while it is true, registerHotKey() does nothing.
    if (ok)
        m_registered = false;
    return ok;
}

void RodeGlobalShortCut::activateShortcut()
{
    emit activated();
}

int RodeGlobalShortCut::nativeKeycode(Qt::Key key)
{
    // Qt's codes for the digits, 48 to 57, are already the virtual-key codes.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key;
    switch (key) {
    case Qt::Key_Comma: return 108;
    case Qt::Key_Minus: return 109;
    case Qt::Key_Slash: return 111;
    default: return virtualKeyFromQtKey(key);
    }
}

int RodeGlobalShortCut::nativeModifiers(Qt::KeyboardModifiers modifiers)
{
    // One bit per modifier: Ctrl + Shift gives 2 | 4 = 6.
    int native = 0;
    if (modifiers & Qt::ShiftModifier)
        native |= 4;
    if (modifiers & Qt::ControlModifier)
        native |= 2;
    if (modifiers & Qt::AltModifier)
        native |= 1;
    if (modifiers & Qt::MetaModifier)
        native |= 8;
    return native;
}
