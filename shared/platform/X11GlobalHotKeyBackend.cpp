#include "platform/X11GlobalHotKeyBackend.h"

#include <QDebug>
#include <QSocketNotifier>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

// Caps Lock and Num Lock must not stop a hot key, so every grab is made for
// each of their states.
const quint16 kLockMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                              XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

quint16 x11Modifiers(int modifiers)
{
    quint16 mask = 0;
    if (modifiers & 1)
        mask |= XCB_MOD_MASK_1; // Alt
    if (modifiers & 2)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & 4)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & 8)
        mask |= XCB_MOD_MASK_4; // Meta / Super
    return mask;
}

} // namespace

X11GlobalHotKeyBackend::X11GlobalHotKeyBackend(const QString &displayName, QObject *parent)
    : GlobalHotKeyBackend(parent)
{
    const QByteArray name = displayName.toLocal8Bit();
    if (name.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qInfo("global hot keys: no X11 display, nothing will be registered");
        return;
    }
    int screenNumber = 0;
    m_connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        qInfo("global hot keys: cannot open X11 display %s, nothing will be registered",
              name.isEmpty() ? qgetenv("DISPLAY").constData() : name.constData());
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    m_root = it.data->root;
    m_symbols = xcb_key_symbols_alloc(m_connection);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11GlobalHotKeyBackend::readEvents);
}

X11GlobalHotKeyBackend::~X11GlobalHotKeyBackend()
{
    if (!m_connection)
        return;
    for (const Grab &grab : qAsConst(m_grabs))
        ungrab(grab);
    xcb_flush(m_connection);
    delete m_notifier;
    xcb_key_symbols_free(m_symbols);
    xcb_disconnect(m_connection);
}

bool X11GlobalHotKeyBackend::isAvailable() const
{
    return m_connection != nullptr;
}

quint32 X11GlobalHotKeyBackend::keysymForVirtualKey(int virtualKey)
{
    if (virtualKey >= '0' && virtualKey <= '9')
        return XK_0 + (virtualKey - '0');
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return XK_a + (virtualKey - 'A');
    if (virtualKey >= 112 && virtualKey <= 135)
        return XK_F1 + (virtualKey - 112);
    switch (virtualKey) {
    case 8: return XK_BackSpace;
    case 9: return XK_Tab;
    case 12: return XK_Clear;
    case 13: return XK_Return;
    case 19: return XK_Pause;
    case 27: return XK_Escape;
    case 32: return XK_space;
    case 33: return XK_Prior;
    case 34: return XK_Next;
    case 35: return XK_End;
    case 36: return XK_Home;
    case 37: return XK_Left;
    case 38: return XK_Up;
    case 39: return XK_Right;
    case 40: return XK_Down;
    case 42: return XK_Print;
    case 45: return XK_Insert;
    case 46: return XK_Delete;
    case 106: return XK_KP_Multiply;
    case 107: return XK_KP_Add;
    case 108: return XK_KP_Separator;
    case 109: return XK_KP_Subtract;
    case 111: return XK_KP_Divide;
    default: return 0;
    }
}

bool X11GlobalHotKeyBackend::registerHotKey(int identifier, int modifiers, int virtualKey)
{
    if (!m_connection || m_grabs.contains(identifier))
        return false;
    const quint32 keysym = keysymForVirtualKey(virtualKey);
    if (!keysym)
        return false;
    Grab grab;
    grab.modifiers = x11Modifiers(modifiers);
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
    for (xcb_keycode_t *c = codes; c && *c != XCB_NO_SYMBOL; ++c) {
        if (!grab.keycodes.contains(*c))
            grab.keycodes.append(*c);
    }
    std::free(codes);
    if (grab.keycodes.isEmpty())
        return false;

    bool refused = false;
    for (quint8 keycode : qAsConst(grab.keycodes)) {
        for (quint16 lock : kLockMasks) {
            xcb_void_cookie_t cookie =
                xcb_grab_key_checked(m_connection, 1, m_root, grab.modifiers | lock, keycode,
                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
                refused = true; // BadAccess: another client holds the combination
                std::free(error);
            }
        }
    }
    if (refused) {
        ungrab(grab);
        xcb_flush(m_connection);
        return false;
    }
    m_grabs.insert(identifier, grab);
    return true;
}

bool X11GlobalHotKeyBackend::unregisterHotKey(int identifier)
{
    if (!m_connection || !m_grabs.contains(identifier))
        return false;
    ungrab(m_grabs.take(identifier));
    xcb_flush(m_connection);
    return true;
}

void X11GlobalHotKeyBackend::ungrab(const Grab &grab)
{
    for (quint8 keycode : grab.keycodes) {
        for (quint16 lock : kLockMasks)
            xcb_ungrab_key(m_connection, keycode, m_root, grab.modifiers | lock);
    }
}

void X11GlobalHotKeyBackend::readEvents()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
            const auto *press = reinterpret_cast<xcb_key_press_event_t *>(event);
            const quint16 state = press->state & (XCB_MOD_MASK_1 | XCB_MOD_MASK_CONTROL
                                                  | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4);
            for (auto it = m_grabs.constBegin(); it != m_grabs.constEnd(); ++it) {
                if (it->modifiers == state && it->keycodes.contains(press->detail)) {
                    dispatchMessage(kHotKeyMessage, static_cast<quintptr>(it.key()));
                    break;
                }
            }
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection))
        m_notifier->setEnabled(false);
}
