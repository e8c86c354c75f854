#pragma once

#include <QObject>

class MainWindow;
class QCursor;
class QString;

// The window's side of key mapping: the overlay's hidden, edit and play
// states from the toolbar's key-mapping button and the title bar's gamepad
// button, the side panel and the room it needs on the screen, the button's
// "using" look, the cursors, and the first-time refresh of an app's stored
// mappings from the defaults. The window owns it; GUI thread only.
class KeymapToggle : public QObject
{
    Q_OBJECT
public:
    explicit KeymapToggle(MainWindow *window);

    void clickKeymap();
    void clickGamepadBtn();
    void modifyToolbarAndIme();
    void applyKeyMappingState(bool active);
    void fitWindowForPanel();
    // How far the shown side panel reaches past the window's right edge; 0
    // while it is hidden.
    int panelReachBeside() const;
    void refreshAppKeyMappings(const QString &package);
    void setKeyMappingCursor(const QCursor &cursor);
    void setViewCursor(const QCursor &cursor);

private:
    MainWindow *m_window;
    // Set while the toggle itself changes the overlay's mode.
    bool m_keymapToggleBusy = false;
};
