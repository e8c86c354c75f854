#pragma once

#include <QObject>

class MainWindow;
class QAction;
class QLabel;
class QMenu;
class QPoint;
class QPushButton;
class QWidgetAction;

// The window menu under the title bar's menu button: the window settings, the
// rows naming the phone, the device operations and the ADB switch. Its
// actions join the window's action table; the window owns it and keeps the
// slots the entries start. GUI thread only.
class WindowMenu : public QObject
{
    Q_OBJECT
public:
    explicit WindowMenu(MainWindow *window);

    void createWindowMenuActions();
    // The menu as the menu button shows it; the caller deletes it after
    // taking the window's entries out again.
    QMenu *buildWindowMenu();
    QPoint windowMenuPosition(QMenu *menu) const;
    // The rows naming the phone, after a switch to another one.
    void refreshPhoneRows();
    // The ADB row: the phone's port, none for 0 or less; quietly leaves the
    // console unasked.
    void showAdbPort(int port, bool quietly);
    // The switch put back to what the phone has, without asking again.
    void setAdbSwitchQuietly(bool on);
    QMenu *windowSettingMenu() const { return m_windowSettingMenu; }
    QPushButton *adbSwitch() const { return m_adbSwitch; }

private:
    QAction *addWindowAction(const char *objectName, const char *textKey, bool checkable);

    MainWindow *m_window;
    QMenu *m_windowSettingMenu = nullptr;
    QWidgetAction *m_deviceIdRow = nullptr;
    QWidgetAction *m_deviceNameRow = nullptr;
    QWidgetAction *m_moduleTagRow = nullptr;
    QWidgetAction *m_adbRow = nullptr;
    QLabel *m_adbLabel = nullptr;
    QPushButton *m_adbSwitch = nullptr;
};
