// The window's toolbar slots, which the owned part WindowToolbar carries out,
// and the resize handler that fits the toolbar and the floating widgets.
#include "mainwindow/MainWindow.h"

#include "keymap_editor/SideDialog.h"
#include "mainwindow/WindowToolbar.h"
#include "widgets/RodeToolBar.h"

#include <QResizeEvent>

void MainWindow::updateToolbarAppearance()
{
    m_toolbar->updateToolbarAppearance();
}

void MainWindow::onResumeToolBar()
{
    updateToolbarAppearance();
}

// The title items are fitted again only when the width changes, since a change of height alone
// leaves their room as it was. The progress bar and the side dialog follow either change.
void MainWindow::resizeEvent(QResizeEvent *event)
{
    RodeBaseDialog::resizeEvent(event);
    if (event->oldSize().width() != event->size().width())
        fitTitleItems(event->size().width());
    // The picture follows through the video container's own resize.
    updateToolbarAppearance();
    placeUploadProgress();
    placeSideDialog();
    emit sigCloseExpandMEnuWidget();
}

// The corner starts at the window's top right pixel. For a window 1000 wide at global (200, 100)
// that is (1199, 100); a visible toolbar 50 wide beside a visible docked panel moves it to (1149,
// 100). A dialog that is a window of its own is placed in global coordinates, an embedded one in
// its parent's, hence the last mapping.
QPoint MainWindow::sideDialogCorner() const
{
    const SideDialog *side = SideDialog::instance();
    QPoint at = mapToGlobal(QPoint(width() - 1, 0));
    if (side->hasVisibleDockedPanel() && m_toolbar->shapeToolBar()->isVisible())
        at.rx() -= m_toolbar->shapeToolBar()->width();
    return side->isWindow() ? at : side->parentWidget()->mapFromGlobal(at);
}

QRect MainWindow::sideDialogPlace(int width) const
{
    return QRect(sideDialogCorner(), QSize(width, height()));
}

// The dialog keeps its own width and takes the window's height; a hidden one is left alone.
void MainWindow::placeSideDialog()
{
    SideDialog *side = SideDialog::instance();
    if (side->isVisible())
        side->setGeometry(sideDialogPlace(side->width()));
}

// sender() is set only while a signal runs this slot, so a direct call passes a null widget on.
void MainWindow::clickToolBarExpand()
{
    m_toolbar->clickToolBarExpand(qobject_cast<QWidget *>(sender()));
}

void MainWindow::clickToolBarEdit()
{
    m_toolbar->clickToolBarEdit();
}

void MainWindow::clickClipboard()
{
    m_toolbar->clickClipboard();
}

void MainWindow::modifyToolbarTitleStatus(bool bSetShow)
{
    m_toolbar->modifyToolbarTitleStatus(bSetShow);
}

void MainWindow::timerHideToolbar()
{
    m_toolbar->timerHideToolbar();
}

QWidget *MainWindow::toolbarWidget(const QString &actionName) const
{
    return m_toolbar->toolbarWidget(actionName);
}

QList<QAction *> MainWindow::boundToolbarActions() const
{
    return m_toolbar->toolbarActionSlots().keys();
}

void MainWindow::triggerToolbarAction(QAction *action)
{
    m_toolbar->triggerToolbarAction(action);
}

void MainWindow::reloadToolbarItems(bool skipCheck)
{
    m_toolbar->reloadToolbarItems(skipCheck);
}
