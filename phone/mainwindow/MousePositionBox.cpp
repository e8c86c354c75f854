// The mouse-position box over the picture.
#include "mainwindow/MousePositionBox.h"
#include "mainwindow/WindowLayout.h"

#include "mainwindow/MainWindow.h"

#include "config/VMInfo.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "mainwindow/HeldInputRelease.h"
#include "mainwindow/PosWidget.h"

MousePositionBox::MousePositionBox(MainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// Makes the box on the first call and places it on every call, so calling it again is harmless.
void MousePositionBox::ensurePosWidget()
{
    if (!m_posWidget) {
        MainWindow *window = m_window;
        m_posWidget = new PosWidget(window->contentWidget());
        m_posWidget->setInputTarget(window);
        window->m_heldInput->addWindowPart(m_posWidget);
        // The mouse counts as captured while the key mapping overlay has a blank cursor; without
        // an overlay it counts as free.
        m_posWidget->setMouseCapturedProbe([window] {
            KeyMappingWidget *overlay = window->keyMappingWidget();
            return overlay && overlay->cursor().shape() == Qt::BlankCursor;
        });
    }
    placePosWidget();
}

// The box is placed in global coordinates, so it doesn't follow the window by itself. Before the
// box exists this does nothing.
void MousePositionBox::placePosWidget()
{
    if (!m_posWidget)
        return;
    m_posWidget->updateSize();
    const QPoint content = m_window->contentWidget()->pos();
    const QPoint offset = m_window->windowLayout()->videoOffset();
    m_posWidget->move(m_window->mapToGlobal(QPoint(content.x() + m_window->frameMargin() + offset.x(), content.y() + offset.y())));
}

// The video rectangle is relative to the render container, so the container's position is taken
// off first: with the container at (0, 40), the pointer at (100, 140) is tested as (100, 100).
void MousePositionBox::showMousePosition(const QPoint &contentPos)
{
    if (!m_posWidget || m_posWidget->isHidden()
        || !m_window->windowLayout()->videoRect().contains(contentPos - m_window->m_renderContainer->pos()))
        return;
    const VMInfo *info = VMInfo::get();
    if (!info)
        return;
    int x = contentPos.x();
    int y = contentPos.y();
    m_window->mapToPhone(x, y);
    if (x < 0 || y < 0 || x >= info->phoneWidth || y >= info->phoneHeight)
        return;
    // Multiplying before dividing keeps the integer division from losing the scale.
    m_posWidget->setPosition(QPoint(x * info->phoneWidth / PhoneScreenMapping::kPhoneSpaceWidth,
                                    y * info->phoneHeight / PhoneScreenMapping::kPhoneSpaceHeight));
}
