#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QObject>

// A hot-key or state-request message as the native event filters of the
// application see it: event type kNativeEventType, message a HotKeyMessage*.
struct DEVOD_EXPORT HotKeyMessage
{
    quint32 message = 0;
    quintptr wParam = 0;
    qintptr lParam = 0;
};

// System-wide hot keys registered without a window. Keys and modifiers are
// given as the virtual-key numbers of the shortcut layer (letters and digits
// by their character, F1 = 112 ...; modifier flags Alt 1, Control 2, Shift 4,
// Meta 8). A press is handed to the application's native event filters on the
// GUI thread as a HotKeyMessage {kHotKeyMessage, identifier, 0}.
class DEVOD_EXPORT GlobalHotKeyBackend : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kNativeEventType = "devod_generic_MSG";
    static constexpr quint32 kHotKeyMessage = 0x0312;

    explicit GlobalHotKeyBackend(QObject *parent = nullptr);
    ~GlobalHotKeyBackend() override;

    // The process's backend, made on first use on the GUI thread: X11 key
    // grabs on $DISPLAY. A replacement set by a test is used instead and
    // stays owned by the test.
    static GlobalHotKeyBackend *instance();
    static void setInstance(GlobalHotKeyBackend *backend);

    // False where there is no display to grab keys on; nothing registers then.
    virtual bool isAvailable() const = 0;
    // False when the key is 0, the identifier is in use, or another client
    // holds the combination.
    virtual bool registerHotKey(int identifier, int modifiers, int virtualKey) = 0;
    // False when the identifier is not registered.
    virtual bool unregisterHotKey(int identifier) = 0;

    // Runs the application's native event filters on a message, as the
    // system would. Returns whether a filter consumed it.
    static bool dispatchMessage(quint32 message, quintptr wParam, qintptr lParam = 0);
};
