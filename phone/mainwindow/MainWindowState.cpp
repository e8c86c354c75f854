// The window's state slots (full screen, maximize, window options, stay on
// top), which the owned part WindowStates carries out, and the switch-button
// state, the mouse-position option and the tips.
#include "mainwindow/MainWindow.h"

#include "common/CursorClip.h"
#include "common/SynchronizerManager.h"
#include "common/UsageReport.h"
#include "config/CustomConfig.h"
#include "config/VMInfo.h"
#include "input/TipsWidget.h"
#include "mainwindow/MousePositionBox.h"
#include "mainwindow/PosWidget.h"
#include "mainwindow/WindowStates.h"
#include "mainwindow/WindowSwitch.h"
#include "mainwindow/WindowTitleBar.h"
#include "mainwindow/WindowToolbar.h"
#include "scripts/InputRecord.h"
#include "util/UiHelpers.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeTitleWidget.h"

#include <QAction>

// The leading :: in the body selects the free function; without it the method would call itself
// without end.
void MainWindow::refreshCursorClip(bool active, bool reset)
{
    ::refreshCursorClip(active, reset);
}

void MainWindow::clickFullscreen()
{
    m_states->clickFullscreen();
}

void MainWindow::onToggleFullScreenPressed()
{
    m_states->onToggleFullScreenPressed();
}

void MainWindow::showNormalWindow()
{
    m_states->showNormalWindow();
}

void MainWindow::slotShowMaxRestore()
{
    m_states->slotShowMaxRestore();
}

// The QVariant argument is ignored, and the result comes from WindowStates; activateMainWindow
// below works the same way.
QVariant MainWindow::restoreWindowStatus(QVariant *)
{
    return m_states->restoreWindowStatus();
}

void MainWindow::activeWindow()
{
    m_states->activeWindow();
}

QVariant MainWindow::activateMainWindow(QVariant *)
{
    return m_states->activateMainWindow();
}

void MainWindow::clickSetDisableWindowResize(bool on)
{
    // The second argument is true when the slot runs from a QAction's signal, which tells
    // WindowStates a user's menu choice from a call made in code. sender() is only meaningful
    // inside the slot, so it is read here and not in WindowStates.
    m_states->clickSetDisableWindowResize(on, qobject_cast<QAction *>(sender()) != nullptr);
}

void MainWindow::clickSaveWindowPos(bool on)
{
    m_states->clickSaveWindowPos(on, qobject_cast<QAction *>(sender()) != nullptr);
}

void MainWindow::setSaveWindowPos()
{
    m_states->setSaveWindowPos();
}

void MainWindow::clickShowMousePos(bool on)
{
    // The click is reported only when an action triggered the slot; the setting is stored in
    // either case.
    if (qobject_cast<QAction *>(sender()))
        reportClickEvent(QStringLiteral("cloud-show_mouse_pos"));
    CustomConfig::getInstance()->setValue(QStringLiteral("show_mouse_pos"), on);
    // Has to come before posWidget() is used, as its result is dereferenced without a test.
    m_posBox->ensurePosWidget();
    m_posBox->posWidget()->setVisible(on);
    if (on)
        m_posBox->posWidget()->repaint();
    activeWindow();
}

void MainWindow::setStayOnTop()
{
    m_states->setStayOnTop();
}

void MainWindow::alignWindow()
{
    m_states->alignWindow();
}

void MainWindow::setGamepadBtnVisible(bool bVisible)
{
    QWidget *button = m_titleWidget->findChild<QWidget *>(QStringLiteral("gamepad-button"));
    if (!button)
        return;
    // The editor's word stands over an earlier fit's: the bar is fitted anew
    // with the button or without it.
    button->setProperty("autoHide", false);
    // Visibility is set before the fit, so that the title bar is measured with the button in its
    // new state.
    button->setVisible(bVisible);
    fitTitleItems(width());
}

void MainWindow::onUpdateSwitchButtonStatus()
{
    m_titleBar->buildTitleText();
    setFrameTitle(titleText());
    setWindowTitle(titleText());
    fitTitleItems(width());
    const QString own = getVmUuid();
    // This window is the synchronizer's source when the names match. An empty id never counts,
    // even if the synchronizer's name is empty too.
    const bool source = !own.isEmpty() && SynchronizerManager::getInstance()->name() == own;
    const int recorder = InputRecord::getInstance()->getStatus();
    // Switching is offered only if the window is not the source and the recorder's status is
    // neither 1 nor 2. The title's hover effect and the toolbar action both follow this one value.
    const bool canSwitch = !source && recorder != 1 && recorder != 2;
    m_titleLabel->setProperty("hoverEffect", canSwitch ? QStringLiteral("1") : QStringLiteral("0"));
    repolish(m_titleLabel);
    if (QAction *action = m_toolbar->toolbarAction(QStringLiteral("actionChangeMotherboard")))
        action->setVisible(canSwitch);
}

void MainWindow::syncChanged(QVariant *)
{
    emit sigSyncChanged();
}

void MainWindow::socketReconnect(QVariant *args)
{
    // Once the session is lost, reconnect requests are dropped.
    if (m_switch->sessionLost())
        return;
    bool ok = false;
    const int type = args ? args->toInt(&ok) : 0;
    // Accepts 0 to 19. The cast turns negative numbers into very large ones, so -1 fails the same
    // test as 20. A missing argument or one that is no number leaves ok false, and all channels
    // are restarted.
    emit sigRestartService(ok && unsigned(type) < 20u ? type : WindowSwitch::kAllChannels);
}

void MainWindow::showTip(const QString &text, const QString &keyText, int ms, const QString &extra)
{
    // Creates the banner if needed and places it over the picture before the text is shown, so the
    // pointer used next is not null.
    ensureTipsWidget();
    m_tipsWidget->showTips(text, keyText, ms, extra);
    activeWindow();
}
