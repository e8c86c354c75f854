#pragma once

#include "devod_global.h"
#include "platform/GlobalHotKeyBackend.h"

#include <QHash>
#include <QVector>

class QSocketNotifier;
struct xcb_connection_t;
struct _XCBKeySymbols;

// Hot keys as passive key grabs on the root window of an X11 display, over a
// connection of our own so that it works whatever Qt's platform plugin is.
// Presses arrive on that connection and are handed on from the GUI thread.
class DEVOD_EXPORT X11GlobalHotKeyBackend : public GlobalHotKeyBackend
{
    Q_OBJECT
public:
    // An empty display name means $DISPLAY.
    explicit X11GlobalHotKeyBackend(const QString &displayName = QString(), QObject *parent = nullptr);
    ~X11GlobalHotKeyBackend() override;

    bool isAvailable() const override;
    bool registerHotKey(int identifier, int modifiers, int virtualKey) override;
    bool unregisterHotKey(int identifier) override;

    static quint32 keysymForVirtualKey(int virtualKey);

private:
    struct Grab
    {
        QVector<quint8> keycodes;
        quint16 modifiers = 0;
    };

    void readEvents();
    void ungrab(const Grab &grab);

    xcb_connection_t *m_connection = nullptr;
    _XCBKeySymbols *m_symbols = nullptr;
    quint32 m_root = 0;
    QSocketNotifier *m_notifier = nullptr;
    QHash<int, Grab> m_grabs;
};
