// The mouse-position box over the picture, and the window's move handler,
// which carries the box and the window's other floating widgets along.
#include "mainwindow/MainWindow.h"

#include "config/VMInfo.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/SideDialog.h"
#include "mainwindow/PosWidget.h"
#include "mainwindow/WindowLayout.h"
#include "widgets/RodeToolBar.h"

#include <QMoveEvent>

void MainWindow::ensurePosWidget()
{
    if (!m_posWidget) {
        m_posWidget = new PosWidget(m_contentWidget);
        m_posWidget->setInputTarget(this);
        m_posWidget->setMouseCapturedProbe([this] {
            KeyMappingWidget *overlay = keyMappingWidget();
            return overlay && overlay->cursor().shape() == Qt::BlankCursor;
        });
    }
    placePosWidget();
}

void MainWindow::placePosWidget()
{
    if (!m_posWidget)
        return;
    m_posWidget->updateSize();
    const QPoint content = m_contentWidget->pos();
    m_posWidget->move(mapToGlobal(QPoint(content.x() + m_margin + m_layout->videoOffset().x(), content.y() + m_layout->videoOffset().y())));
}

void MainWindow::showMousePosition(const QPoint &contentPos)
{
    if (!m_posWidget || m_posWidget->isHidden() || !m_layout->videoRect().contains(contentPos - m_renderContainer->pos()))
        return;
    const VMInfo *info = VMInfo::get();
    if (!info)
        return;
    int x = contentPos.x();
    int y = contentPos.y();
    mapToPhone(x, y);
    if (x < 0 || y < 0 || x >= info->phoneWidth || y >= info->phoneHeight)
        return;
    m_posWidget->setPosition(QPoint(x * info->phoneWidth / PhoneScreenMapping::kPhoneSpaceWidth,
                                    y * info->phoneHeight / PhoneScreenMapping::kPhoneSpaceHeight));
}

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
    placePosWidget();
    placeTipsWidget();
    SideDialog *side = SideDialog::instance();
    QPoint sideAt = mapToGlobal(QPoint(width() - 1, 0));
    if (side->hasVisibleDockedPanel())
        sideAt.rx() -= m_shapeToolBar->width();
    side->move(side->isWindow() ? sideAt : side->parentWidget()->mapFromGlobal(sideAt));
}
