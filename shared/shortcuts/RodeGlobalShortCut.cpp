#include "shortcuts/RodeGlobalShortCut.h"

#include "platform/GlobalHotKeyBackend.h"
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
    return nativeKeycode(Qt::Key(m_qtKey)) ^ nativeModifiers(Qt::KeyboardModifiers(m_qtModifiers));
}

void RodeGlobalShortCut::registerHotKey()
{
    if (m_registered)
        return;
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
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Pause: return 19;
    case Qt::Key_Print: return 42;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Home: return 36;
    case Qt::Key_End: return 35;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_Space: return 32;
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Comma: return 108;
    case Qt::Key_Minus: return 109;
    case Qt::Key_Slash: return 111;
    default: return 0;
    }
}

int RodeGlobalShortCut::nativeModifiers(Qt::KeyboardModifiers modifiers)
{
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
