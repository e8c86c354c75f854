// The phone window's states beside its size: full screen, maximize, the state
// kept for the key-mapping panel, window options, stay on top and activation.
#include "mainwindow/WindowStates.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowToolbar.h"
#include "mainwindow/WindowLayout.h"
#include "mainwindow/WindowShortcuts.h"
#include "mainwindow/WindowTitleBar.h"

#include "common/CursorClip.h"
#include "common/UsageReport.h"
#include "config/CustomConfig.h"
#include "config/VMInfo.h"
#include "input/ShotTouchMgr.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/SideDialog.h"
#include "platform/WindowStacking.h"
#include "shortcuts/ShortCutsManager.h"
#include "startup/ConsoleRequest.h"
#include "util/UiHelpers.h"
#include "widgets/RodeTitleWidget.h"
#include "widgets/RodeToolBar.h"
#include "widgets/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLayout>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <utility>

namespace {
constexpr int kFullScreenTipMs = 4000;
} // namespace

WindowStates::WindowStates(MainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// For "Ctrl + F1" the spaces go first, then the portable text is parsed and written out the way
// the desktop names its keys.
QString WindowStates::fullScreenKeyText()
{
    if (!ShortCutsManager::_instance)
        ShortCutsManager::_instance = new ShortCutsManager;
    QString text = ShortCutsManager::_instance->getShortCutSequcenWithDefault(ShortCutsManager::ToggleScreenKeymap);
    text.replace(QStringLiteral(" + "), QStringLiteral("+"));
    return QKeySequence(text, QKeySequence::PortableText).toString(QKeySequence::NativeText);
}

QRect WindowStates::cursorClipArea() const
{
    const QWidget *content = m_window->contentWidget();
    const QPoint topLeft = content->mapToGlobal(QPoint(0, 0));
    // This corner lies one pixel past the content: 400 by 800 at global (100, 50) gives (500,
    // 850), while the last pixel is (499, 849).
    const QPoint bottomRight = content->mapToGlobal(QPoint(content->width(), content->height()));
    const VMInfo *info = VMInfo::get();
    return cursorClipRect(topLeft, bottomRight, m_window->isFullSrc(), m_window->isToolbarHidden(),
                          info ? info->toolbarSize : 0);
}

void WindowStates::clickFullscreen()
{
    reportClickEvent(QStringLiteral("cloud-fullscreen"));
    // Shooting mode comes back once the window has its new size.
    if (ShotTouchMgr::getInstance()->isShotMode())
        ShotTouchMgr::getInstance()->reenterShotMode(200);
    // Scale, place and geometry are taken before enterFullScreen changes them. leaveFullScreen
    // puts back the scale and the geometry; the position is kept for posBeforeFullScreen().
    if (m_window->isFullSrc()) {
        leaveFullScreen();
    } else {
        if (const VMInfo *info = VMInfo::get())
            m_scaleBeforeFullScreen = info->sizeFactor;
        m_posBeforeFullScreen = m_window->pos();
        m_geometryBeforeFullScreen = m_window->geometry();
        enterFullScreen();
    }
    // Needed both ways, because the content area and the full-screen state that cursorClipArea
    // reads have changed.
    m_window->refreshCursorClip(true, false);
}

void WindowStates::onToggleFullScreenPressed()
{
    // The check sits here and not in clickFullscreen, so other callers such as restoreWindowStatus
    // are not held back by the overlay.
    const KeyMappingWidget *overlay = m_window->m_keyMappingWidget;
    if (overlay && overlay->mode() == 1)
        return;
    clickFullscreen();
}

void WindowStates::enterFullScreen()
{
    // Closed for the time of full screen; leaveFullScreen shows it again if it still has panels.
    SideDialog *side = SideDialog::instance();
    if (side->isVisible())
        side->close();
    markFullScreenButton(QStringLiteral("max"));
    if (VMInfo *info = VMInfo::get())
        info->maximized = true;
    goFullScreen();
    m_window->shortcuts()->setExitFullScreenActive(true);
}

void WindowStates::markFullScreenButton(const QString &status)
{
    if (QWidget *button = m_window->toolbar()->shapeToolBar()->findChild<QWidget *>(QStringLiteral("actionFullscreen"))) {
        button->setProperty("status", status);
        // A style sheet rule that depends on a property is not applied again when the property
        // changes, so the button is polished anew.
        repolish(button);
    }
}

void WindowStates::goFullScreen()
{
    MainWindow *w = m_window;
    w->layout()->setContentsMargins(0, 0, 0, 0);
    // The window's centre decides, so a window lying across two screens fills the one with its
    // middle. It is read before the geometry changes.
    QScreen *screen = currentScreen(w->geometry().center());
    if (QWindow *window = w->windowHandle()) {
        if (screen)
            window->setScreen(screen);
    }
    w->titleBar()->hide();
    w->m_pressing = false;
    // Set before showFullScreen, so that events handled during the change already meet the new
    // state.
    w->m_fullScreen = true;
    // A fixed size would hold the window at its windowed size.
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    w->showFullScreen();
    // Without a window manager nothing else gives the window the screen.
    if (screen)
        w->setGeometry(screen->geometry());
    // Laid out last, when the window has its final geometry.
    w->layoutVideo();
    const QString key = fullScreenKeyText();
    w->showTip(QCoreApplication::translate("MainWindow", "Tips_ClickSomeKeyToSwitchFullScreenMode").replace(QStringLiteral("%1"), key), key, kFullScreenTipMs, QString());
}

// Reached from clickFullscreen and straight from the Esc shortcut, so it does the whole way back
// itself, relying on the scale and geometry clickFullscreen kept.
void WindowStates::leaveFullScreen()
{
    MainWindow *w = m_window;
    RodeToolBar *toolbar = w->toolbar()->shapeToolBar();
    markFullScreenButton(QStringLiteral("normal"));
    if (VMInfo *info = VMInfo::get())
        info->maximized = false;
    // Out of full screen first: a layout on the way must not start the slide again.
    showNormalWindow();
    // A pending hide or a running slide could still move the toolbar after its visibility is
    // settled below, so both are stopped first.
    if (w->toolbar()->hideTimer())
        w->toolbar()->hideTimer()->stop();
    if (w->toolbar()->animation())
        w->toolbar()->animation()->stop();
    if (w->isToolbarHidden()) {
        toolbar->hide();
    } else {
        toolbar->show();
        // The full screen's edge strip stands in for a collapsed toolbar only.
        w->toolbar()->emptyToolBar()->hide();
        // The slide moved it off its place in the layout.
        w->m_contentLayout->invalidate();
    }
    w->shortcuts()->setExitFullScreenActive(false);
    // Back to the windowed size and place, inside the screen by the first
    // placement's rule; a turn made in full screen places it anew.
    VMInfo *info = VMInfo::get();
    // Zero means no scale was ever kept; the record's own then stays.
    if (info && m_scaleBeforeFullScreen > 0)
        info->sizeFactor = m_scaleBeforeFullScreen;
    WindowLayout *layout = w->windowLayout();
    // The kept rectangle counts only if it is valid and the phone's orientation is still the one
    // the layout last applied; otherwise its width and height may be the wrong way round.
    if (info && int(info->orientation) == layout->appliedRotation() && m_geometryBeforeFullScreen.isValid()) {
        QRect back = m_geometryBeforeFullScreen;
        // Only the place is corrected; the size stays as kept.
        back.moveTopLeft(keptInside(back, layout->screenAvailableAt(back.center())));
        // Also ends the free size limits that goFullScreen set.
        w->setFixedSize(back.size());
        w->move(back.topLeft());
    } else {
        layout->adjustWindowGeometry(0);
    }
    layout->layoutVideo();
    if (SideDialog::instance()->panelCount() > 0)
        SideDialog::instance()->show();
}

// Shared by the ways out of full screen and of the maximized state. For a window that is only
// maximized m_maximized stays set, because slotShowMaxRestore flips it at its end; clearing it
// here would make that flip set it again.
void WindowStates::showNormalWindow()
{
    MainWindow *w = m_window;
    w->layout()->setContentsMargins(w->m_margin, w->m_margin, w->m_margin, w->m_margin);
    if (w->isFullSrc()) {
        w->titleBar()->show();
        w->m_maximized = false;
        w->m_fullScreen = false;
        w->windowTitleBar()->showMaximized(false);
    }
    w->m_pressing = false;
    w->showNormal();
}

void WindowStates::slotShowMaxRestore()
{
    // The resize lock blocks restoring as well as maximizing.
    if (m_resizeDisabled)
        return;
    MainWindow *w = m_window;
    // Filled by the maximizing branch and read by the restoring one; being static, it is shared by
    // all windows of the process.
    static QSize sizeBeforeMaximize;
    if (w->m_maximized) {
        showNormalWindow();
        w->setFixedSize(sizeBeforeMaximize);
        // Its place now, not once the window system has carried out the
        // restore: the key-mapping panel measures the window straight after.
        w->move(m_posBeforeMaximize);
        w->windowTitleBar()->showMaximized(false);
    } else {
        // Scale and place go into the same fields full screen uses, so their getters answer for
        // either state.
        if (const VMInfo *info = VMInfo::get())
            m_scaleBeforeFullScreen = info->sizeFactor;
        m_posBeforeFullScreen = w->pos();
        m_posBeforeMaximize = w->pos();
        sizeBeforeMaximize = w->size();
        // The fixed size would keep the window from growing; restoring fixes it again.
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        w->showMaximized();
        w->windowTitleBar()->showMaximized(true);
    }
    w->m_maximized = !w->m_maximized;
}

// Does nothing until the panel counts as closed, and its result is an empty value in every case.
QVariant WindowStates::restoreWindowStatus()
{
    if (!SideDialog::instance()->isKeyMappingPanelClosed())
        return QVariant();
    MainWindow *w = m_window;
    // Everything kept is given back at once: the panel asks more than once
    // as it closes, and a place kept past the first answer would undo it. The
    // place comes first, so that leaving full screen or the maximized state
    // later returns there.
    const bool fullScreen = std::exchange(m_fullScreenBeforePanel, false);
    const bool maximized = std::exchange(m_maximizedBeforePanel, false);
    // The mark for nothing saved has left -1 and right -3, thus width -3 - (-1) + 1 = -1, which no
    // real window has.
    const QRect place = std::exchange(m_savedWindowRect, QRect(QPoint(-1, -1), QPoint(-3, -3)));
    // The kept place is a windowed one, so it is not forced on a window that is full screen or
    // maximized by now.
    if ((place.left() != -1 || place.right() != -3) && !w->isFullSrc() && !w->m_maximized) {
        if (VMInfo *info = VMInfo::get())
            info->maximized = false;
        showNormalWindow();
        w->move(place.topLeft());
        w->setFixedSize(place.size());
    }
    // Both calls are toggles, so each runs only if its state is not there yet. Full screen wins if
    // both were kept.
    if (fullScreen && !w->isFullSrc())
        clickFullscreen();
    else if (maximized && !w->m_maximized)
        slotShowMaxRestore();
    return QVariant();
}

void WindowStates::activeWindow()
{
    QWidget *target = m_window;
    KeyMappingWidget *overlay = m_window->m_keyMappingWidget;
    // While the overlay is visible in mode 1 it gets the activation and the focus in place of the
    // window.
    if (overlay && overlay->isVisible() && overlay->mode() == 1)
        target = overlay;
    QApplication::setActiveWindow(target);
    target->activateWindow();
    target->setFocus(Qt::OtherFocusReason);
}

QVariant WindowStates::activateMainWindow()
{
    m_window->placeSideDialog();
    activeWindow();
    // Comes after the activation, so the pointer's area is worked out with the window already in
    // front.
    m_window->refreshCursorClip(true, false);
    return QVariant();
}

void WindowStates::clickSetDisableWindowResize(bool on, bool fromAction)
{
    if (fromAction)
        reportClickEvent(QStringLiteral("cloud-window_fixed_click"));
    CustomConfig::getInstance()->setValue(QStringLiteral("disable_resize"), on);
    // The setting is stored for later; this copy is what slotShowMaxRestore checks.
    m_resizeDisabled = on;
}

void WindowStates::clickSaveWindowPos(bool on, bool fromAction)
{
    if (fromAction)
        reportClickEvent(QStringLiteral("cloud-save_win_pos"));
    CustomConfig::getInstance()->setValue(QStringLiteral("save_window_size"), on);
}

void WindowStates::setSaveWindowPos()
{
    if (QAction *action = m_window->toolbar()->toolbarAction(QStringLiteral("actionSaveWindowPos")))
        action->setChecked(true);
    // Written even if the toolbar has no such action. Nothing is reported, as no click led here.
    CustomConfig::getInstance()->setValue(QStringLiteral("save_window_size"), true);
}

void WindowStates::setStayOnTop()
{
    m_stayOnTop = !m_stayOnTop;
    WindowStacking::instance()->setTopMost(m_window, m_stayOnTop);
    if (QWidget *button = m_window->titleBar()->findChild<QWidget *>(QStringLiteral("toplevel-button"))) {
        // The property holds text, not a bool, and needs the repolish to show.
        button->setProperty("toplevel", m_stayOnTop ? QStringLiteral("true") : QStringLiteral("false"));
        repolish(button);
        button->setToolTip(m_stayOnTop ? MainWindow::tr("ToolTip_CancelStayOnTop") : MainWindow::tr("ToolTip_StayOnTop"));
    }
}

void WindowStates::alignWindow()
{
    // The window moves nothing itself; arranging is asked of the console.
    postConsoleRequest(QStringLiteral("doarrangevms"));
}
