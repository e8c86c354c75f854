#pragma once

#include <QObject>
#include <QSystemTrayIcon>

class QMenu;
class QWidget;

// The console's tray icon with its menu (show the window, quit). Desktops
// without a tray get the menu but no icon: the window is then reached
// through "activatewindow".
class ConsoleTray : public QObject
{
    Q_OBJECT
public:
    explicit ConsoleTray(QWidget *window);

    // Both do nothing without a tray.
    void show();
    void hide();

signals:
    void showPanelClicked(bool checked);
    void quitClicked();
    void activated(QSystemTrayIcon::ActivationReason reason);

private:
    QSystemTrayIcon *m_trayIcon = nullptr;
    QMenu *m_trayMenu = nullptr;
};
