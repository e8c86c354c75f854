// The phone window's states beside its size: full screen, maximize, the state
// kept for the key-mapping panel, the sliding toolbar, window options, stay on
// top, activation, tips and the title.
#include "mainwindow/MainWindow.h"

#include "mainwindow/WindowShortcuts.h"
#include "mainwindow/MousePositionBox.h"
#include "mainwindow/WindowTitleBar.h"
#include "mainwindow/WindowToolbar.h"

#include "input/ShotTouchMgr.h"

#include "common/CursorClip.h"
#include "common/SynchronizerManager.h"
#include "common/UsageReport.h"
#include "config/CustomConfig.h"
#include "config/VMInfo.h"
#include "input/GravitySensor.h"
#include "input/ShotTouchMgr.h"
#include "input/TipsWidget.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/SideDialog.h"
#include "mainwindow/PosWidget.h"
#include "platform/WindowStacking.h"
#include "scripts/InputRecord.h"
#include "shortcuts/ShortCutsManager.h"
#include "startup/ConsoleRequest.h"
#include "startup/SingleApplication.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeTitleWidget.h"
#include "widgets/RodeToolBar.h"
#include "widgets/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPropertyAnimation>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWindow>


namespace {
constexpr int kFullScreenTipMs = 4000;

void setStatus(QWidget *widget, const char *property, const QString &value)
{
    if (!widget)
        return;
    widget->setProperty(property, value);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}
} // namespace

QString MainWindow::fullScreenKeyText()
{
    if (!ShortCutsManager::_instance)
        ShortCutsManager::_instance = new ShortCutsManager;
    QString text = ShortCutsManager::_instance->getShortCutSequcenWithDefault(ShortCutsManager::ToggleScreenKeymap);
    text.replace(QStringLiteral(" + "), QStringLiteral("+"));
    return QKeySequence(text, QKeySequence::PortableText).toString(QKeySequence::NativeText);
}

QRect MainWindow::cursorClipArea() const
{
    const QPoint topLeft = m_contentWidget->mapToGlobal(QPoint(0, 0));
    const QPoint bottomRight = m_contentWidget->mapToGlobal(QPoint(m_contentWidget->width(), m_contentWidget->height()));
    const VMInfo *info = VMInfo::get();
    return cursorClipRect(topLeft, bottomRight, isFullSrc(), m_toolbarHidden, info ? info->toolbarSize : 0);
}

void MainWindow::refreshCursorClip(bool active, bool reset)
{
    ::refreshCursorClip(active, reset);
}

void MainWindow::clickFullscreen()
{
    reportClickEvent(QStringLiteral("cloud-fullscreen"));
    // Shooting mode comes back once the window has its new size.
    if (ShotTouchMgr::getInstance()->isShotMode())
        ShotTouchMgr::getInstance()->reenterShotMode(200);
    if (isFullSrc()) {
        leaveFullScreen();
    } else {
        if (const VMInfo *info = VMInfo::get())
            m_scaleBeforeFullScreen = info->sizeFactor;
        m_posBeforeFullScreen = pos();
        m_geometryBeforeFullScreen = geometry();
        enterFullScreen();
    }
    refreshCursorClip(true, false);
}

void MainWindow::onToggleFullScreenPressed()
{
    if (m_keyMappingWidget && m_keyMappingWidget->mode() == 1)
        return;
    clickFullscreen();
}

void MainWindow::enterFullScreen()
{
    SideDialog *side = SideDialog::instance();
    if (side->isVisible())
        side->close();
    if (QWidget *button = m_toolbar->shapeToolBar()->findChild<QWidget *>(QStringLiteral("actionFullscreen")))
        setStatus(button, "status", QStringLiteral("max"));
    if (VMInfo *info = VMInfo::get())
        info->maximized = true;
    goFullScreen();
    m_shortcuts->setExitFullScreenActive(true);
}

void MainWindow::goFullScreen()
{
    layout()->setContentsMargins(0, 0, 0, 0);
    QScreen *screen = currentScreen(geometry().center());
    if (QWindow *window = windowHandle()) {
        if (screen)
            window->setScreen(screen);
    }
    m_titleWidget->hide();
    m_pressing = false;
    m_fullScreen = true;
    // A fixed size would hold the window at its windowed size.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    showFullScreen();
    // Without a window manager nothing else gives the window the screen.
    if (screen)
        setGeometry(screen->geometry());
    layoutVideo();
    const QString key = fullScreenKeyText();
    showTip(QCoreApplication::translate("MainWindow", "Tips_ClickSomeKeyToSwitchFullScreenMode").replace(QStringLiteral("%1"), key), key, kFullScreenTipMs, QString());
}

void MainWindow::leaveFullScreen()
{
    if (QWidget *button = m_toolbar->shapeToolBar()->findChild<QWidget *>(QStringLiteral("actionFullscreen")))
        setStatus(button, "status", QStringLiteral("normal"));
    if (VMInfo *info = VMInfo::get())
        info->maximized = false;
    // Out of full screen first: a layout on the way must not start the slide again.
    showNormalWindow();
    if (m_toolbar->hideTimer())
        m_toolbar->hideTimer()->stop();
    if (m_toolbar->animation())
        m_toolbar->animation()->stop();
    if (m_toolbarHidden) {
        m_toolbar->shapeToolBar()->hide();
    } else {
        m_toolbar->shapeToolBar()->show();
        // The slide moved it off its place in the layout.
        m_contentLayout->invalidate();
    }
    m_shortcuts->setExitFullScreenActive(false);
    // Back to the windowed size and place, inside the screen by the first
    // placement's rule; a turn made in full screen places it anew.
    VMInfo *info = VMInfo::get();
    if (info && m_scaleBeforeFullScreen > 0)
        info->sizeFactor = m_scaleBeforeFullScreen;
    if (info && int(info->orientation) == m_appliedRotation && m_geometryBeforeFullScreen.isValid()) {
        QRect back = m_geometryBeforeFullScreen;
        back.moveTopLeft(keptInside(back, screenAvailableAt(back.center())));
        setFixedSize(back.size());
        move(back.topLeft());
    } else {
        adjustWindowGeometry(0);
    }
    layoutVideo();
    if (SideDialog::instance()->panelCount() > 0)
        SideDialog::instance()->show();
}

void MainWindow::showNormalWindow()
{
    layout()->setContentsMargins(m_margin, m_margin, m_margin, m_margin);
    if (isFullSrc()) {
        m_titleWidget->show();
        m_maximized = false;
        m_fullScreen = false;
        setStatus(m_maximizeButton, "status", QStringLiteral("maximize"));
    }
    m_pressing = false;
    showNormal();
}

void MainWindow::slotShowMaxRestore()
{
    if (m_resizeDisabled)
        return;
    static QSize sizeBeforeMaximize;
    if (m_maximized) {
        showNormalWindow();
        setFixedSize(sizeBeforeMaximize);
        setStatus(m_maximizeButton, "status", QStringLiteral("maximize"));
    } else {
        if (const VMInfo *info = VMInfo::get())
            m_scaleBeforeFullScreen = info->sizeFactor;
        m_posBeforeFullScreen = pos();
        sizeBeforeMaximize = size();
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        showMaximized();
        setStatus(m_maximizeButton, "status", QStringLiteral("restore"));
    }
    m_maximized = !m_maximized;
}

QVariant MainWindow::restoreWindowStatus(QVariant *)
{
    if (!SideDialog::instance()->isKeyMappingPanelClosed())
        return QVariant();
    if (m_fullScreenBeforePanel && !isFullSrc()) {
        clickFullscreen();
        m_fullScreenBeforePanel = false;
    } else if (m_maximizedBeforePanel && !m_maximized) {
        slotShowMaxRestore();
        m_maximizedBeforePanel = false;
    } else if (m_savedWindowRect.left() != -1 || m_savedWindowRect.right() != -3) {
        if (VMInfo *info = VMInfo::get())
            info->maximized = false;
        showNormalWindow();
        move(m_savedWindowRect.topLeft());
        setFixedSize(m_savedWindowRect.size());
        m_savedWindowRect = QRect(QPoint(-1, -1), QPoint(-3, -3));
    }
    return QVariant();
}

void MainWindow::activeWindow()
{
    QWidget *target = this;
    if (m_keyMappingWidget && m_keyMappingWidget->isVisible() && m_keyMappingWidget->mode() == 1)
        target = m_keyMappingWidget;
    QApplication::setActiveWindow(target);
    target->activateWindow();
    target->setFocus(Qt::OtherFocusReason);
}

QVariant MainWindow::activateMainWindow(QVariant *)
{
    SideDialog *side = SideDialog::instance();
    if (side->isVisible()) {
        QRect at(pos().x() + width() - 1, pos().y(), side->width(), height());
        if (side->hasVisibleDockedPanel() && m_toolbar->shapeToolBar()->isVisible())
            at.translate(-m_toolbar->shapeToolBar()->width(), 0);
        side->setGeometry(at);
    }
    activeWindow();
    refreshCursorClip(true, false);
    return QVariant();
}

void MainWindow::clickSetDisableWindowResize(bool on)
{
    if (qobject_cast<QAction *>(sender()))
        reportClickEvent(QStringLiteral("cloud-window_fixed_click"));
    CustomConfig::getInstance()->setValue(QStringLiteral("disable_resize"), on);
    m_resizeDisabled = on;
}

void MainWindow::clickSaveWindowPos(bool on)
{
    if (qobject_cast<QAction *>(sender()))
        reportClickEvent(QStringLiteral("cloud-save_win_pos"));
    CustomConfig::getInstance()->setValue(QStringLiteral("save_window_size"), on);
}

void MainWindow::setSaveWindowPos()
{
    if (QAction *action = m_toolbar->toolbarAction(QStringLiteral("actionSaveWindowPos")))
        action->setChecked(true);
    CustomConfig::getInstance()->setValue(QStringLiteral("save_window_size"), true);
}

void MainWindow::clickShowMousePos(bool on)
{
    if (qobject_cast<QAction *>(sender()))
        reportClickEvent(QStringLiteral("cloud-show_mouse_pos"));
    CustomConfig::getInstance()->setValue(QStringLiteral("show_mouse_pos"), on);
    m_posBox->ensurePosWidget();
    m_posBox->posWidget()->setVisible(on);
    if (on)
        m_posBox->posWidget()->repaint();
    activeWindow();
}

void MainWindow::setStayOnTop()
{
    m_stayOnTop = !m_stayOnTop;
    WindowStacking::instance()->setTopMost(this, m_stayOnTop);
    if (QWidget *button = m_titleWidget->findChild<QWidget *>(QStringLiteral("toplevel-button"))) {
        setStatus(button, "toplevel", m_stayOnTop ? QStringLiteral("true") : QStringLiteral("false"));
        button->setToolTip(m_stayOnTop ? tr("ToolTip_CancelStayOnTop") : tr("ToolTip_StayOnTop"));
    }
}

void MainWindow::alignWindow()
{
    postConsoleRequest(QStringLiteral("doarrangevms"));
}

void MainWindow::setGamepadBtnVisible(bool bVisible)
{
    if (QWidget *button = m_titleWidget->findChild<QWidget *>(QStringLiteral("gamepad-button")))
        button->setVisible(bVisible);
}

void MainWindow::onUpdateSwitchButtonStatus()
{
    m_titleBar->buildTitleText();
    setFrameTitle(titleText());
    setWindowTitle(titleText());
    const QString own = getVmUuid();
    const bool source = !own.isEmpty() && SynchronizerManager::getInstance()->name() == own;
    const int recorder = InputRecord::getInstance()->getStatus();
    const bool canSwitch = !source && recorder != 1 && recorder != 2;
    setStatus(m_titleLabel, "hoverEffect", canSwitch ? QStringLiteral("1") : QStringLiteral("0"));
    if (QAction *action = m_toolbar->toolbarAction(QStringLiteral("actionChangeMotherboard")))
        action->setVisible(canSwitch);
}

void MainWindow::syncChanged(QVariant *)
{
    emit sigSyncChanged();
}

void MainWindow::socketReconnect(QVariant *args)
{
    if (m_sessionLost)
        return;
    bool ok = false;
    const int type = args ? args->toInt(&ok) : 0;
    emit sigRestartService(ok && unsigned(type) < 20u ? type : 19);
}

void MainWindow::showTip(const QString &text, const QString &keyText, int ms, const QString &extra)
{
    ensureTipsWidget();
    m_tipsWidget->showTips(text, keyText, ms, extra);
    activeWindow();
}
