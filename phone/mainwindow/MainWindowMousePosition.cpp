// The window's move handler, which carries the mouse-position box and the
// window's other floating widgets along.
#include "mainwindow/MainWindow.h"

#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/SideDialog.h"
#include "mainwindow/MousePositionBox.h"
#include "mainwindow/WindowLayout.h"

#include <QMoveEvent>

void MainWindow::moveEvent(QMoveEvent *event)
{
    RodeBaseDialog::moveEvent(event);
    // A child overlay moves with the picture by itself; as a window of its own
    // it is placed on the screen.
    KeyMappingWidget *overlay = keyMappingWidget();
    if (overlay && overlay->isWindow())
        overlay->move(m_contentWidget->mapToGlobal(m_layout->videoOffset()));
    // The upload progress is a child at the foot of the picture.
    placeUploadProgress();
    m_posBox->placePosWidget();
    placeTipsWidget();
    SideDialog::instance()->move(sideDialogCorner());
}
