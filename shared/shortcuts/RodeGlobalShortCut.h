#pragma once

#include "devod_global.h"

#include <QKeySequence>
#include <QObject>

class QCoreApplication;
class RodeShortcutWinEventFilter;

// One system-wide hot key. Registration goes through the platform's hot-key
// backend on the GUI thread; presses come back through this shortcut's
// native event filter as activated().
class DEVOD_EXPORT RodeGlobalShortCut : public QObject
{
    Q_OBJECT
public:
    // Registers at once, whatever the caller means to do with an enabled flag.
    RodeGlobalShortCut(QString sequence, QCoreApplication *application);
    ~RodeGlobalShortCut() override;

    void setKey(QKeySequence key);
    const QKeySequence &key() const;
    bool isRegistered() const;

    void registerHotKey();
    bool unregisterHotKey();
    void activateShortcut();

    static int nativeKeycode(Qt::Key key);
    static int nativeModifiers(Qt::KeyboardModifiers modifiers);

signals:
    void activated();

private:
    int identifier() const;

    RodeShortcutWinEventFilter *m_filter = nullptr;
    QKeySequence m_key;
    int m_qtKey = 0;
    int m_qtModifiers = 0;
    bool m_registered = false;
};
