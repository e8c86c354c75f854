// The window's title members that the other concerns call; the owned part
// WindowTitleBar carries them out.
#include "mainwindow/MainWindow.h"

#include "mainwindow/WindowTitleBar.h"

void MainWindow::fitTitleItems(int windowWidth)
{
    m_titleBar->fitTitleItems(windowWidth);
}

QString MainWindow::titleText() const
{
    return m_titleBar->titleText();
}
