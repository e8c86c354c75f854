// The phone window's size and picture layout as the toolbar and the title bar
// see them; the layout itself is the owned part WindowLayout.
#include "mainwindow/MainWindow.h"

#include "input/TipsWidget.h"
#include "mainwindow/HeldInputRelease.h"
#include "mainwindow/WindowLayout.h"
#include "mainwindow/WindowToolbar.h"

void MainWindow::adjustWindowGeometry(int mode)
{
    m_layout->adjustWindowGeometry(mode);
}

void MainWindow::layoutVideo()
{
    m_layout->layoutVideo();
}

void MainWindow::ensureTipsWidget()
{
    if (!m_tipsWidget) {
        m_tipsWidget = new TipsWidget(m_contentWidget);
        m_tipsWidget->setObjectName(QStringLiteral("TipsWidget"));
        m_heldInput->addWindowPart(m_tipsWidget);
    }
    placeTipsWidget();
}

void MainWindow::placeTipsWidget()
{
    if (!m_tipsWidget)
        return;
    const QSize content = m_contentWidget->size();
    m_tipsWidget->setFixedSize(qMax(0, content.width() - 2 * m_layout->videoOffset().x()),
                               qMax(0, content.height() - 2 * m_layout->videoOffset().y()));
    // The banner is a window of its own: screen coordinates.
    m_tipsWidget->move(m_contentWidget->mapToGlobal(m_layout->videoOffset()));
}

void MainWindow::clickRotateScreen()
{
    m_layout->clickRotateScreen();
}

void MainWindow::onToolbarButtonClicked()
{
    const bool hiddenNow = m_toolbarHidden;
    setToolbarOpenClose(hiddenNow);
    m_toolbarHidden = !hiddenNow;
    if (hiddenNow)
        m_toolbar->showToolbar();
    else
        m_toolbar->hideToolbar();
}

int MainWindow::scaleWindowAndMove(int nWidth, int nHeight, int nX, int nY)
{
    return m_layout->scaleWindowAndMove(nWidth, nHeight, nX, nY);
}

void MainWindow::onInitResolutionFromServer(int nMode, QByteArray byteArray)
{
    m_layout->onInitResolutionFromServer(nMode, byteArray);
}

void MainWindow::clickChangeResolution()
{
    m_layout->clickChangeResolution();
}
