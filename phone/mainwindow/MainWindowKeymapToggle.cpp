// The window's key-mapping overlay over the video, made once the input store
// exists, and the slots whose work the owned part KeymapToggle carries out.
#include "mainwindow/MainWindow.h"

#include "mainwindow/KeymapToggle.h"
#include "mainwindow/ScriptBars.h"

#include "input/DIJoystickThread.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/RecordKeyRoad.h"
#include "video/RenderWidget.h"

KeyMappingWidget *MainWindow::keyMappingWidget()
{
    if (!m_keyMappingWidget)
        createKeyMappingWidget();
    return m_keyMappingWidget;
}

void MainWindow::createKeyMappingWidget()
{
    // Its items hand their touches to the input store.
    if (m_keyMappingWidget || !m_devInput)
        return;
    // Drawn in the picture's own window: without a compositor a window of its
    // own over the video could not let the picture show through.
    m_keyMappingWidget = new KeyMappingWidget(m_renderWidget);
    m_keyMappingWidget->hide();
    m_renderWidget->setOverlay(m_keyMappingWidget);
    KeyMappingEditor::setCurrent(m_keyMappingWidget);
    connect(m_keyMappingWidget, &KeyMappingWidget::sigModifyToolAndIme, this, &MainWindow::modifyToolbarAndIme);
    connect(m_keyMappingWidget->recordKeyRoad(), &RecordKeyRoad::sigStartRecording, m_scriptBars,
            &ScriptBars::startKeyRecording);
    // The pad thread reports attach changes and captured controls from its own thread.
    DIJoystickThread *pad = DIJoystickThread::getInstance();
    connect(pad, &DIJoystickThread::attachStateChanged, m_keyMappingWidget, &KeyMappingWidget::joystickChanged,
            Qt::QueuedConnection);
    connect(pad, &DIJoystickThread::setJoyKey, m_keyMappingWidget, &KeyMappingWidget::setJoyKmKey,
            Qt::QueuedConnection);
}

void MainWindow::clickKeymap()
{
    m_keymapToggle->clickKeymap();
}

void MainWindow::clickGamepadBtn()
{
    m_keymapToggle->clickGamepadBtn();
}

void MainWindow::modifyToolbarAndIme()
{
    m_keymapToggle->modifyToolbarAndIme();
}
