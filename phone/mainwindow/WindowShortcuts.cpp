// The window's keyboard shortcuts: their keys from the program-wide shortcut
// table (followed live when the console changes it), and the window shortcuts
// a key mapping switches off so that its keys reach the phone.
#include "mainwindow/WindowShortcuts.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowToolbar.h"

#include "mainwindow/WindowShortcutKeys.h"
#include "mainwindow/WindowStates.h"
#include "shortcuts/ShortCutsManager.h"
#include "widgets/RodeTitleWidget.h"
#include "widgets/RodeToolBar.h"

#include <QAction>
#include <QShortcut>

namespace {

// The table is made by whoever asks first, here or in WindowStates::fullScreenKeyText, and then
// shared through the static pointer. The test and the assignment take no lock, so calls belong on
// the GUI thread.
ShortCutsManager *windowShortcutTable()
{
    if (!ShortCutsManager::_instance)
        ShortCutsManager::_instance = new ShortCutsManager;
    return ShortCutsManager::_instance;
}

QShortcut *newWindowShortcut(QWidget *window)
{
    auto *shortcut = new QShortcut(window);
    // A held key would otherwise fire again and again, switching full screen on and off.
    shortcut->setAutoRepeat(false);
    return shortcut;
}

} // namespace

WindowShortcuts::WindowShortcuts(MainWindow *window)
    : QObject(window)
    , m_window(window)
{
    // Application-wide: they work while the script dialog has the focus.
    for (QShortcut **shortcut : {&m_scriptStartShortcut, &m_scriptPauseShortcut, &m_scriptStopShortcut}) {
        *shortcut = new QShortcut(window);
        (*shortcut)->setContext(Qt::ApplicationShortcut);
        (*shortcut)->setAutoRepeat(false);
    }
}

// Needs window->windowStates() to exist already, as it is connected here; the title bar and
// toolbar are looked up at each key press. The shortcuts start without keys and get them at the
// end, from the loaded table.
void WindowShortcuts::createWindowShortcuts()
{
    MainWindow *window = m_window;
    m_exitFullScreenShortcut = newWindowShortcut(window);
    // Off until setExitFullScreenActive turns it on, so in a normal window Esc is not taken.
    m_exitFullScreenShortcut->setEnabled(false);
    connect(m_exitFullScreenShortcut, &QShortcut::activated, window->windowStates(), &WindowStates::leaveFullScreen);
    m_fullScreenShortcut = newWindowShortcut(window);
    connect(m_fullScreenShortcut, &QShortcut::activated, window, &MainWindow::onToggleFullScreenPressed);
    m_screenshotShortcut = newWindowShortcut(window);
    connect(m_screenshotShortcut, &QShortcut::activated, window, [window] {
        // The toolbar's screenshot control decides: while it is disabled a
        // screenshot is already on its way.
        QAction *action = window->toolbar()->toolbarAction(QStringLiteral("actionScreenshot"));
        // The widget is null when the action has no place on this toolbar; the key then does
        // nothing.
        QWidget *control = action ? window->toolbar()->shapeToolBar()->widgetForAction(action) : nullptr;
        if (control && control->isEnabled())
            action->trigger();
    });
    // The switch guard is the state of the delay indicator.
    auto switchAllowed = [window] {
        // WindowSwitch::setSwitchEnabled disables this button during a switch, until the first
        // frame or its 3000 ms timer, so repeated presses cannot stack up switches. A missing
        // button also counts as not allowed.
        QWidget *guard = window->titleBar()->findChild<QWidget *>(QStringLiteral("delaytime-button"));
        return guard && guard->isEnabled();
    };
    m_prevPhoneShortcut = newWindowShortcut(window);
    connect(m_prevPhoneShortcut, &QShortcut::activated, window, [window, switchAllowed] {
        if (switchAllowed())
            window->clickPrevDevice();
    });
    m_nextPhoneShortcut = newWindowShortcut(window);
    connect(m_nextPhoneShortcut, &QShortcut::activated, window, [window, switchAllowed] {
        if (switchAllowed())
            window->clickNextDevice();
    });

    ShortCutsManager *table = windowShortcutTable();
    connect(table, &ShortCutsManager::updateShortCutKey, this, &WindowShortcuts::updateWindowShortcuts,
            Qt::UniqueConnection);
    // The script bars were made before the table was read: their keys follow
    // it from here on too.
    connect(table, &ShortCutsManager::updateShortCutKey, this, &WindowShortcuts::applyScriptShortcutKeys,
            Qt::UniqueConnection);
    table->loadShortCutsKey();
    // Both are called directly as well, so the keys are set whether or not loading sends the
    // change signal.
    updateWindowShortcuts();
    applyScriptShortcutKeys();
}

void WindowShortcuts::updateWindowShortcuts()
{
    const ShortCutsManager *table = windowShortcutTable();
    const struct
    {
        QShortcut *shortcut;
        ShortCutsManager::ShortCutIndex index;
    } entries[] = {
        {m_fullScreenShortcut, ShortCutsManager::ToggleScreenKeymap},
        {m_screenshotShortcut, ShortCutsManager::ScreenCapture},
        {m_prevPhoneShortcut, ShortCutsManager::SwitchPrevPhone},
        {m_nextPhoneShortcut, ShortCutsManager::SwitchNextPhone},
    };
    for (const auto &entry : entries) {
        // These pointers stay null until createWindowShortcuts has run.
        if (!entry.shortcut)
            continue;
        const ShortCutsKey record = table->getShortCutsKey(entry.index);
        // An incomplete record leaves the present key alone, while a disabled one goes on and
        // clears it. windowShortcutText gives an empty text for both, so they must be told apart
        // here.
        if (record.enabledKey.isEmpty() || record.sequenceKey.isEmpty())
            continue;
        entry.shortcut->setKey(shortcutSequence(windowShortcutText(record)));
        entry.shortcut->setAutoRepeat(false);
    }
    // Worked out anew on each table change, since another shortcut may have taken or freed Esc.
    if (m_exitFullScreenShortcut)
        m_exitFullScreenShortcut->setKey(shortcutSequence(exitFullScreenText(*table)));
}

void WindowShortcuts::applyScriptShortcutKeys()
{
    const ShortCutsManager *table = windowShortcutTable();
    const struct
    {
        QShortcut *shortcut;
        ShortCutsManager::ShortCutIndex index;
    } entries[] = {
        {m_scriptStartShortcut, ShortCutsManager::ScriptStartResume},
        {m_scriptPauseShortcut, ShortCutsManager::ScriptPause},
        {m_scriptStopShortcut, ShortCutsManager::ScriptStop},
    };
    for (const auto &entry : entries) {
        if (entry.shortcut)
            entry.shortcut->setKey(shortcutSequence(scriptShortcutText(*table, entry.index)));
    }
}

// The whole sequence must match: plain F1 switches off a shortcut on F1 but not one on Ctrl+F1.
// The script shortcuts are left out and keep working.
void WindowShortcuts::suspendShortcut(int key)
{
    const QKeySequence sequence(key);
    if (m_exitFullScreenShortcut && m_exitFullScreenShortcut->key() == sequence) {
        m_exitFullScreenShortcut->setEnabled(false);
        // Remembers that a mapping holds Esc, so that entering full screen later does not switch
        // the shortcut back on.
        m_escSuspended = true;
    }
    for (QShortcut *shortcut : {m_fullScreenShortcut, m_screenshotShortcut, m_prevPhoneShortcut, m_nextPhoneShortcut}) {
        if (shortcut && shortcut->key() == sequence)
            shortcut->setEnabled(false);
    }
}

// Undoes all suspendShortcut calls at once; there is no count for each key. Shortcuts without a
// key are passed over.
void WindowShortcuts::restoreShortcuts()
{
    if (m_exitFullScreenShortcut && !m_exitFullScreenShortcut->key().isEmpty() && m_escSuspended) {
        m_escSuspended = false;
        // Outside full screen "Esc" stays the phone's: leaving full screen
        // there would put the window back to a stale size.
        m_exitFullScreenShortcut->setEnabled(m_window->isFullSrc());
    }
    for (QShortcut *shortcut : {m_fullScreenShortcut, m_screenshotShortcut, m_prevPhoneShortcut, m_nextPhoneShortcut}) {
        if (shortcut && !shortcut->key().isEmpty())
            shortcut->setEnabled(true);
    }
}

// Switching off takes effect at once, switching on waits for the mapping. With Esc mapped,
// entering full screen changes nothing here; restoreShortcuts then enables the shortcut because
// the window is full screen.
void WindowShortcuts::setExitFullScreenActive(bool active)
{
    if (m_exitFullScreenShortcut && (!active || !m_escSuspended))
        m_exitFullScreenShortcut->setEnabled(active);
}
