/*
 * Sets up the tray icon and its menu, and passes clicks on as signals for others to act on.
 * Without a system tray only the menu exists, and show and hide do nothing.
 */
#include "mainwindow/ConsoleTray.h"

#include "util/DisplayScale.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>

ConsoleTray::ConsoleTray(QWidget *window)
    : QObject(window)
{
    auto *showPanel = new QAction(QCoreApplication::translate("MainWindow", "Action_ShowMainPanel"), window);
    connect(showPanel, &QAction::triggered, this, &ConsoleTray::showPanelClicked);
    auto *exitAction = new QAction(QCoreApplication::translate("MainWindow", "Action_Exit"), window);
    connect(exitAction, &QAction::triggered, this, &ConsoleTray::quitClicked);
    // Owned by the window, since setContextMenu does not take ownership of the menu.
    m_trayMenu = new QMenu(window);
    m_trayMenu->addAction(showPanel);
    m_trayMenu->addAction(exitAction);
    // Desktops without a tray get none: the window is then reached through "activatewindow".
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_trayIcon = new QSystemTrayIcon(QIcon(adjusteResourcePath(QStringLiteral(":/win_logo.png"))), window);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &ConsoleTray::activated);
    m_trayIcon->setContextMenu(m_trayMenu);
    m_trayIcon->setToolTip(QCoreApplication::translate("MainWindow", "Title_MultipleManagerName"));
    // The icon stays out of sight until show is called.
    m_trayIcon->setVisible(false);
}

void ConsoleTray::show()
{
    // The icon is missing on desktops without a tray, hence the check here and in hide.
    if (m_trayIcon)
        m_trayIcon->setVisible(true);
}

void ConsoleTray::hide()
{
    if (m_trayIcon)
        m_trayIcon->hide();
}
