// The window's side of key mapping: the overlay's states from the toolbar and
// the title bar, the side panel's room on the screen, the cursors.
#include "mainwindow/KeymapToggle.h"
#include "mainwindow/WindowLayout.h"
#include "mainwindow/WindowStates.h"

#include "mainwindow/MainWindow.h"

#include "bus/MessageCenter.h"
#include "common/UsageReport.h"
#include "common/WindowGeometryHelpers.h"
#include "input/TipsWidget.h"
#include "keymap/KeyMappingCache.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/SideDialog.h"
#include "mainwindow/AppKeymapRefresh.h"
#include "mainwindow/MousePositionBox.h"
#include "mainwindow/PosWidget.h"
#include "mainwindow/WindowTitleBar.h"
#include "mainwindow/WindowToolbar.h"
#include "util/UiHelpers.h"
#include "video/RenderWidget.h"
#include "widgets/RodeToolBar.h"

#include <QStyle>

namespace {
const char kKeymapPanel[] = "PanelKeyMappingFrame";
} // namespace

KeymapToggle::KeymapToggle(MainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// Switches the overlay between its edit mode (1) and out of it, then shows or hides the side panel
// to match. The panel is shown before fitWindowForPanel(), which does nothing unless the
// key-mapping panel is visible.
void KeymapToggle::clickKeymap()
{
    SideDialog *side = SideDialog::instance();
    side->addPanel(QLatin1String(kKeymapPanel));
    reportClickEvent(QStringLiteral("cloud-keymapping"));
    KeyMappingWidget *overlay = m_window->keyMappingWidget();
    if (!overlay)
        return;
    // The panel needs room beside the window, so full screen is left first and remembered for
    // later.
    if (m_window->isFullSrc()) {
        m_window->windowStates()->setFullScreenBeforePanel(true);
        m_window->windowStates()->leaveFullScreen();
        m_window->layoutVideo();
    }
    // While this is set, applyKeyMappingState() may still change the overlay's mode but leaves the
    // toolbar button's look alone.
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

void KeymapToggle::clickGamepadBtn()
{
    KeyMappingWidget *overlay = m_window->keyMappingWidget();
    // In edit mode clickKeymap() would close the editor, so the gamepad button does nothing then.
    if (!overlay || overlay->mode() == 1)
        return;
    clickKeymap();
    if (overlay->operatorMode() != 1)
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("SELECT_JOY_OPERATE", nullptr);
}

void KeymapToggle::modifyToolbarAndIme()
{
    KeyMappingWidget *overlay = m_window->keyMappingWidget();
    if (!overlay)
        return;
    // Mapping counts as active only when it is switched on and has at least one item; an empty set
    // shows as not in use.
    applyKeyMappingState(overlay->isKeyMappingEnabled() && overlay->itemCount() != 0);
    m_window->inputMethod()->updateDesktopIme();
}

void KeymapToggle::applyKeyMappingState(bool active)
{
    KeyMappingWidget *overlay = m_window->keyMappingWidget();
    if (!overlay)
        return;
    // Active mapping is either drawn (mode 2) or works unseen (mode 0, hidden). When it is
    // inactive the overlay's mode is left as it is and only the button changes.
    if (active && overlay->isDisplayEnabled()) {
        overlay->setMode(2);
        overlay->refreshVisibility();
    } else if (active) {
        overlay->setMode(0);
        overlay->hide();
    }
    if (m_keymapToggleBusy)
        return;
    QWidget *button = m_window->toolbar()->toolbarWidget(QStringLiteral("actionKeymap"));
    if (!button)
        return;
    button->setProperty("status", active ? QStringLiteral("using") : QStringLiteral("notusing"));
    // A changed property does not restyle a widget by itself; the style has to be applied again.
    repolish(button);
}

// Makes room for the panel to the right of the window by shrinking or moving it, saving the old
// rectangle first in each case.
void KeymapToggle::fitWindowForPanel()
{
    MainWindow *w = m_window;
    SideDialog *side = SideDialog::instance();
    if (w->isScriptRecording() || !side->isVisible() || side->currentPanelName() != QLatin1String(kKeymapPanel))
        return;
    // Cleared first, so the flag is true only when this very call took the window out of its
    // maximized state.
    w->windowStates()->setMaximizedBeforePanel(false);
    if (w->m_maximized) {
        w->slotShowMaxRestore();
        // A fixed size keeps it maximized: then there is nothing to make room in.
        if (w->m_maximized)
            return;
        w->windowStates()->setMaximizedBeforePanel(true);
    }
    int need = side->width() + w->width();
    // A docked panel lies over the toolbar.
    if (side->hasVisibleDockedPanel())
        need -= w->toolbar()->shapeToolBar()->width();
    const QRect area = w->windowLayout()->screenAvailableAt(w->geometry().center());
    if (area.isEmpty())
        return;
    // Window and panel together are wider than the screen. With 1920 available and 2000 needed the
    // right edge is asked to move by -79, not -80, because the panel overlaps the window's last
    // column.
    if (need > area.width()) {
        w->windowStates()->setSavedWindowRect(w->geometry());
        const QRect rect = aspectResizeRect(w->windowLayout()->aspectResizeInput(), area.width() - need + 1, 0, HIT_RIGHT, w->geometry());
        w->windowTitleBar()->setTitleItemsAutoHide(0);
        w->move(area.x(), rect.y());
        w->setFixedSize(rect.size());
        w->windowLayout()->setUserResized();
    } else if (area.x() + area.width() < w->x() + need) {
        // Wide enough, but the panel would stick out on the right. With an area of 0 to 1920, a
        // window at 600 and 1500 needed, the window moves to 420.
        w->windowStates()->setSavedWindowRect(w->geometry());
        w->move(area.x() + area.width() - need, w->y());
    } else if (w->x() < area.x()) {
        w->windowStates()->setSavedWindowRect(w->geometry());
        w->move(area.x(), w->y());
    }
}

int KeymapToggle::panelReachBeside() const
{
    const SideDialog *side = SideDialog::instance();
    if (!side->isVisible())
        return 0;
    // It starts on the window's last column, left of the toolbar when docked
    // over it (MainWindow::sideDialogCorner).
    const RodeToolBar *toolbar = m_window->toolbar()->shapeToolBar();
    const int covered = side->hasVisibleDockedPanel() && toolbar->isVisible() ? toolbar->width() : 0;
    // A panel 300 wide that covers a toolbar of 42 reaches 300 - 42 - 1 = 257 past the edge; the 1
    // is the shared column. It is never negative.
    return qMax(0, side->width() - covered - 1);
}

void KeymapToggle::refreshAppKeyMappings(const QString &package)
{
    AppKeymapRefresh &refresh = AppKeymapRefresh::instance();
    // Each package gets through here only when it is marked for the first time; later calls leave
    // its mappings and the overlay untouched.
    if (!refresh.markFirstTime(package))
        return;
    KeyMappingCache *cache = KeyMappingCache::instance();
    refresh.compareAndUpdate(cache->configPackage(package));
    // The foreground app's cached mappings are dropped before the overlay reloads, so that it does
    // not go on with what was cached before the comparison.
    cache->removeConfig(cache->configPackage(m_window->foregroundApp()));
    if (KeyMappingWidget *overlay = m_window->keyMappingWidget())
        overlay->reload(true);
}

void KeymapToggle::setKeyMappingCursor(const QCursor &cursor)
{
    if (KeyMappingWidget *overlay = m_window->keyMappingWidget())
        overlay->setCursor(cursor);
}

void KeymapToggle::setViewCursor(const QCursor &cursor)
{
    // The position box and the tips are windows of their own over the picture and do not take its
    // cursor, so each is given it separately. Both may be absent.
    m_window->renderWidget()->setCursor(cursor);
    if (PosWidget *box = m_window->positionBox()->posWidget())
        box->setCursor(cursor);
    if (TipsWidget *tips = m_window->tipsWidget())
        tips->setCursor(cursor);
}
