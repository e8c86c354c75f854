// The window's restart slots, which the bus and the channels' losses reach;
// the work is the owned part WindowSwitch's.
#include "mainwindow/MainWindow.h"

#include "mainwindow/WindowSwitch.h"

void MainWindow::restartService()
{
    m_switch->restartService(WindowSwitch::kAllChannels);
}

void MainWindow::restartService(int socketType)
{
    m_switch->restartService(socketType);
}
