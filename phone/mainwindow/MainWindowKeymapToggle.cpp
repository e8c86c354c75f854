// The window's side of key mapping: the one overlay over the video, its
// hidden, edit and play states from the toolbar's key-mapping button and the
// title bar's gamepad button, the side panel and the room it needs on the
// screen, the button's "using" look, the cursors, and the first-time refresh
// of an app's stored mappings from the defaults.
#include "mainwindow/MainWindow.h"

#include "mainwindow/ScriptBars.h"

#include "bus/MessageCenter.h"
#include "common/UsageReport.h"
#include "common/WindowGeometryHelpers.h"
#include "input/DIJoystickThread.h"
#include "input/TipsWidget.h"
#include "keymap/KeyMappingCache.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/RecordKeyRoad.h"
#include "keymap_editor/SideDialog.h"
#include "mainwindow/AppKeymapRefresh.h"
#include "mainwindow/PosWidget.h"
#include "mainwindow/WindowLayout.h"
#include "mainwindow/WindowStates.h"
#include "video/RenderWidget.h"
#include "widgets/RodeToolBar.h"

#include <QAction>
#include <QStyle>

namespace {
// Name under which the side dialog registers, shows and reports the key-mapping panel;
// fitWindowForPanel compares currentPanelName() against it.
const char kKeymapPanel[] = "PanelKeyMappingFrame";
} // namespace

// Creates the overlay on first use. The result is still null while m_devInput is not set, so
// callers test it before use.
KeyMappingWidget *MainWindow::keyMappingWidget()
{
    if (!m_keyMappingWidget)
        createKeyMappingWidget();
    return m_keyMappingWidget;
}

// Does nothing when the overlay exists or the input store does not, so a later call can still
// succeed and the connections below are made once per overlay.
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
    // Queued, so the slot runs in the overlay's thread and not in the pad thread that emits;
    // widgets may only be touched from the GUI thread.
    connect(pad, &DIJoystickThread::attachStateChanged, m_keyMappingWidget, &KeyMappingWidget::joystickChanged,
            Qt::QueuedConnection);
    connect(pad, &DIJoystickThread::setJoyKey, m_keyMappingWidget, &KeyMappingWidget::setJoyKmKey,
            Qt::QueuedConnection);
}

// Toggles the edit state, which is overlay mode 1: from mode 1 it quits and hides the panel, from
// any other mode it enters mode 1 and shows the panel. The window is fitted last, because
// fitWindowForPanel looks at whether the panel is visible.
void MainWindow::clickKeymap()
{
    SideDialog *side = SideDialog::instance();
    side->addPanel(QLatin1String(kKeymapPanel));
    reportClickEvent(QStringLiteral("cloud-keymapping"));
    KeyMappingWidget *overlay = keyMappingWidget();
    if (!overlay)
        return;
    // The full-screen state is noted before it is left, and the picture is laid out again for the
    // window before the overlay changes its mode.
    if (isFullSrc()) {
        m_states->setFullScreenBeforePanel(true);
        m_states->leaveFullScreen();
        layoutVideo();
    }
    // While this flag is set, applyKeyMappingState may still change the overlay's mode but leaves
    // the toolbar button's look alone. It has to be cleared again before the method ends, or the
    // button would stop following the state.
    m_keymapToggleBusy = true;
    bool showPanel = true;
    if (overlay->mode() == 1) {
        overlay->quitAll();
        showPanel = false;
    } else {
        overlay->setMode(1);
        overlay->refreshVisibility();
    }
    m_keymapToggleBusy = false;
    side->showPanel({QLatin1String(kKeymapPanel), showPanel ? QStringLiteral("show") : QStringLiteral("hide")});
    fitWindowForPanel();
}

// Only opens the editor: in mode 1 it returns, where clickKeymap would close it. The operator mode
// is read after the editor has opened, and the message goes out only if it is not 1 yet.
void MainWindow::clickGamepadBtn()
{
    KeyMappingWidget *overlay = keyMappingWidget();
    if (!overlay || overlay->mode() == 1)
        return;
    clickKeymap();
    if (overlay->operatorMode() != 1)
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("SELECT_JOY_OPERATE", nullptr);
}

void MainWindow::modifyToolbarAndIme()
{
    KeyMappingWidget *overlay = keyMappingWidget();
    if (!overlay)
        return;
    // Mapping counts as active only when it is enabled and the overlay holds at least one item; an
    // enabled but empty mapping gives the button its "notusing" look.
    applyKeyMappingState(overlay->isKeyMappingEnabled() && overlay->itemCount() != 0);
    m_inputMethod->updateDesktopIme();
}

void MainWindow::applyKeyMappingState(bool active)
{
    KeyMappingWidget *overlay = keyMappingWidget();
    if (!overlay)
        return;
    // Active mapping with display on goes to mode 2 and is shown, with display off to mode 0 and
    // hidden. When inactive, the overlay's mode stays as it is and only the button changes.
    if (active && overlay->isDisplayEnabled()) {
        overlay->setMode(2);
        overlay->refreshVisibility();
    } else if (active) {
        overlay->setMode(0);
        overlay->hide();
    }
    if (m_keymapToggleBusy)
        return;
    QAction *action = m_actions.value(QStringLiteral("actionKeymap"));
    QWidget *button = action ? m_shapeToolBar->widgetForAction(action) : nullptr;
    if (!button)
        return;
    button->setProperty("status", active ? QStringLiteral("using") : QStringLiteral("notusing"));
    // Qt does not re-evaluate a style sheet's property selectors when a dynamic property changes;
    // unpolish and polish make the new "status" value visible.
    button->style()->unpolish(button);
    button->style()->polish(button);
}

// Makes room for the window and the panel side by side on the window's screen, by shrinking, by
// moving left or by moving right. It does nothing during script recording or while another panel
// is current.
void MainWindow::fitWindowForPanel()
{
    SideDialog *side = SideDialog::instance();
    if (isScriptRecording() || !side->isVisible() || side->currentPanelName() != QLatin1String(kKeymapPanel))
        return;
    // Reset on each fit, so that the flag is true only if this fit took the window out of the
    // maximized state. That must happen before the widths below are read.
    m_states->setMaximizedBeforePanel(false);
    if (m_maximized) {
        m_states->setMaximizedBeforePanel(true);
        slotShowMaxRestore();
    }
    int need = side->width() + width();
    // A docked panel lies over the toolbar.
    if (side->hasVisibleDockedPanel())
        need -= m_shapeToolBar->width();
    const QRect area = m_layout->screenAvailableAt(geometry().center());
    if (area.isEmpty())
        return;
    // Too wide together: the window loses the excess less one pixel. With an area of 1920, a
    // window of 1700 and a panel of 300, need is 2000 and the right edge moves by -79; the height
    // follows the aspect. The old rectangle is saved before the change, as in the other two
    // branches.
    if (need > area.width()) {
        m_states->setSavedWindowRect(geometry());
        const QRect rect = aspectResizeRect(m_layout->aspectResizeInput(), area.width() - need + 1, 0, HIT_RIGHT, geometry());
        setTitleItemsAutoHide(0);
        move(area.x(), rect.y());
        setFixedSize(rect.size());
        m_layout->setUserResized();
    } else if (area.x() + area.width() < x() + need) {
        // Fits but sticks out at the right. With an area from 0 to 1920, x at 1600 and need 700,
        // the window moves to 1220.
        m_states->setSavedWindowRect(geometry());
        move(area.x() + area.width() - need, y());
    } else if (x() < area.x()) {
        m_states->setSavedWindowRect(geometry());
        move(area.x(), y());
    }
}

void MainWindow::refreshAppKeyMappings(const QString &package)
{
    AppKeymapRefresh &refresh = AppKeymapRefresh::instance();
    // Goes on only when the package is marked for the first time; later calls return here. The
    // stored config is compared first, then the foreground app's cached config is dropped, and the
    // overlay reloads last.
    if (!refresh.markFirstTime(package))
        return;
    KeyMappingCache *cache = KeyMappingCache::instance();
    refresh.compareAndUpdate(cache->configPackage(package));
    cache->removeConfig(cache->configPackage(foregroundApp()));
    if (KeyMappingWidget *overlay = keyMappingWidget())
        overlay->reload(true);
}

void MainWindow::setKeyMappingCursor(const QCursor &cursor)
{
    if (KeyMappingWidget *overlay = keyMappingWidget())
        overlay->setCursor(cursor);
}

void MainWindow::setViewCursor(const QCursor &cursor)
{
    m_renderWidget->setCursor(cursor);
    // These two widgets are made on demand and may not exist yet.
    if (m_posWidget)
        m_posWidget->setCursor(cursor);
    if (m_tipsWidget)
        m_tipsWidget->setCursor(cursor);
}
