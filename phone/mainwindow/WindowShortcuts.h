#pragma once

#include <QObject>

class MainWindow;
class QShortcut;

// The phone window's keyboard shortcuts: their keys from the program-wide
// shortcut table (followed live when the console changes it), and the window
// shortcuts a key mapping switches off so that its keys reach the phone. The
// window owns it; GUI thread only.
class WindowShortcuts : public QObject
{
    Q_OBJECT
public:
    // Makes the three script shortcuts at once: the script bars take them.
    explicit WindowShortcuts(MainWindow *window);

    void createWindowShortcuts();
    void updateWindowShortcuts();
    // The keys of the three script shortcuts, from the table's sequences.
    void applyScriptShortcutKeys();
    // A mapped key reaches the phone: a window shortcut on it is switched off.
    void suspendShortcut(int key);
    void restoreShortcuts();
    // Full screen takes Esc unless a mapped key holds it.
    void setExitFullScreenActive(bool active);

    QShortcut *exitFullScreenShortcut() const { return m_exitFullScreenShortcut; }
    QShortcut *fullScreenShortcut() const { return m_fullScreenShortcut; }
    QShortcut *screenshotShortcut() const { return m_screenshotShortcut; }
    QShortcut *prevPhoneShortcut() const { return m_prevPhoneShortcut; }
    QShortcut *nextPhoneShortcut() const { return m_nextPhoneShortcut; }
    QShortcut *scriptStartShortcut() const { return m_scriptStartShortcut; }
    QShortcut *scriptPauseShortcut() const { return m_scriptPauseShortcut; }
    QShortcut *scriptStopShortcut() const { return m_scriptStopShortcut; }

private:
    MainWindow *m_window;
    QShortcut *m_exitFullScreenShortcut = nullptr;
    QShortcut *m_fullScreenShortcut = nullptr;
    QShortcut *m_screenshotShortcut = nullptr;
    QShortcut *m_prevPhoneShortcut = nullptr;
    QShortcut *m_nextPhoneShortcut = nullptr;
    QShortcut *m_scriptStartShortcut = nullptr;
    QShortcut *m_scriptPauseShortcut = nullptr;
    QShortcut *m_scriptStopShortcut = nullptr;
    bool m_escSuspended = false;
};
