// The window's switching slots, which the console, the title bar and the phone
// list name; the work is the owned part WindowSwitch's.
#include "mainwindow/MainWindow.h"

#include "mainwindow/WindowSwitch.h"

void MainWindow::clickPrevDevice()
{
    m_switch->clickPrevDevice();
}

void MainWindow::clickNextDevice()
{
    m_switch->clickNextDevice();
}

void MainWindow::switchDevice(const QString &uuid, int offset)
{
    m_switch->switchDevice(uuid, offset);
}

void MainWindow::switchOperator()
{
    m_switch->switchOperator();
}

void MainWindow::refreshAfterSwitch()
{
    m_switch->refreshAfterSwitch();
}

void MainWindow::slotTitleClick()
{
    m_switch->slotTitleClick();
}

void MainWindow::clickSelectOperatorAndResolution()
{
    m_switch->clickSelectOperatorAndResolution();
}
