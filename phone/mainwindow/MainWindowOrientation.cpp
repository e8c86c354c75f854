// The phone window's size and picture layout as the toolbar and the title bar
// see them; the layout itself is the owned part WindowLayout.
#include "mainwindow/MainWindow.h"

#include "mainwindow/ScriptBars.h"
#include "mainwindow/WindowLayout.h"

#include "common/UsageReport.h"
#include "common/WindowGeometryHelpers.h"
#include "config/CustomConfig.h"
#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "input/GravitySensor.h"
#include "input/OverlaySnapshot.h"
#include "input/TipsWidget.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "channels/GuestCommands.h"
#include "channels/PhoneEventSink.h"
#include "platform/DesktopWindows.h"
#include "platform/ProcessControl.h"
#include "startup/ConsoleRequest.h"
#include "toolbar/ChangeResolutionDialog.h"
#include "util/DisplayScale.h"
#include "video/RenderWidget.h"
#include "widgets/RodeTitleWidget.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RodeToolBar.h"
#include "widgets/WindowHelpers.h"

#include <QApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace {
// Hidden or shown items post their layout request for later: the nested
// layouts' cached sizes are dropped now so the bar is measured as it is.
void invalidateWithNested(QLayout *layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout *nested = layout->itemAt(i)->layout())
            invalidateWithNested(nested);
    }
    layout->invalidate();
}

} // namespace

void MainWindow::adjustWindowGeometry(int mode)
{
    m_layout->adjustWindowGeometry(mode);
}

void MainWindow::layoutVideo()
{
    m_layout->layoutVideo();
}

void MainWindow::ensureTipsWidget()
{
    if (!m_tipsWidget) {
        m_tipsWidget = new TipsWidget(m_contentWidget);
        m_tipsWidget->setObjectName(QStringLiteral("TipsWidget"));
    }
    placeTipsWidget();
}

void MainWindow::placeTipsWidget()
{
    if (!m_tipsWidget)
        return;
    const QSize content = m_contentWidget->size();
    m_tipsWidget->setFixedSize(qMax(0, content.width() - 2 * m_layout->videoOffset().x()),
                               qMax(0, content.height() - 2 * m_layout->videoOffset().y()));
    // The banner is a window of its own: screen coordinates.
    m_tipsWidget->move(m_contentWidget->mapToGlobal(m_layout->videoOffset()));
}

void MainWindow::fitTitleItems(int windowWidth)
{
    const VMInfo *info = VMInfo::get();
    const int toolbar = (info && info->toolbarOpen) ? info->toolbarSize : 0;
    const int recordBarWidth = m_scriptBars->recordBarWidth();
    int count = titleItemsToHide(gScale, recordBarWidth, windowWidth, toolbar, m_margin);
    // The fixed need above leaves out the title's own room and the delay
    // text: what the bar's layout really needs decides too, or the items
    // are drawn over each other.
    QLayout *bar = m_titleWidget->layout();
    if (bar) {
        invalidateWithNested(bar);
        int fixedNeed = bar->minimumSize().width();
        QList<int> widths;
        for (QWidget *item : titleItemsInHidingOrder()) {
            const bool wanted = !item->isHidden() || item->property("autoHide").toBool();
            const int width = wanted ? qMax(item->minimumWidth(), item->minimumSizeHint().width()) : 0;
            if (!item->isHidden())
                fixedNeed -= width;
            widths << width;
        }
        count = qMax(count, titleItemsToFit(fixedNeed, widths, windowWidth - 2 * m_margin));
    }
    setTitleItemsAutoHide(count);
}

QList<QWidget *> MainWindow::titleItemsInHidingOrder() const
{
    static const char *const kOrder[] = {"delaytime-button", "gamepad-button",  "toplevel-button", "align-button",
                                         "menu-button",      "maximize-button", "minimize-button"};
    QList<QWidget *> items;
    for (const char *name : kOrder) {
        // The frame's own buttons share these names and stay hidden.
        for (QWidget *candidate : qAsConst(m_titleItems)) {
            if (candidate->objectName() == QLatin1String(name) && candidate != m_minimizeButton
                && candidate != m_maximizeButton && candidate != m_restoreButton && candidate != m_closeButton) {
                items << candidate;
                break;
            }
        }
    }
    return items;
}

void MainWindow::setTitleItemsAutoHide(int count)
{
    int hidden = 0;
    for (QWidget *item : titleItemsInHidingOrder()) {
        const bool hide = hidden++ < count;
        const bool wasAutoHidden = item->property("autoHide").toBool();
        if (hide) {
            // Only an item this pass hid comes back later: the gamepad and
            // arrangement buttons keep their own visibility.
            if (!item->isHidden())
                item->setProperty("autoHide", true);
            item->hide();
        } else if (wasAutoHidden) {
            item->setProperty("autoHide", false);
            item->show();
        }
    }
}

void MainWindow::clickRotateScreen()
{
    m_layout->clickRotateScreen();
}

void MainWindow::onToolbarButtonClicked()
{
    const bool hiddenNow = m_toolbarHidden;
    setToolbarOpenClose(hiddenNow);
    m_toolbarHidden = !hiddenNow;
    if (hiddenNow)
        showToolbar();
    else
        hideToolbar();
}

void MainWindow::showToolbar()
{
    if (!isVisible()) {
        if (const VMInfo *info = VMInfo::get())
            resize(width() + info->toolbarSize, height());
    }
    m_shapeToolBar->show();
    m_contentLayout->invalidate();
    adjustWindowGeometry(2);
    layoutVideo();
}

void MainWindow::hideToolbar()
{
    m_shapeToolBar->hide();
    if (isFullSrc())
        return;
    adjustWindowGeometry(2);
    layoutVideo();
}

int MainWindow::scaleWindowAndMove(int nWidth, int nHeight, int nX, int nY)
{
    return m_layout->scaleWindowAndMove(nWidth, nHeight, nX, nY);
}

void MainWindow::onInitResolutionFromServer(int nMode, QByteArray byteArray)
{
    m_layout->onInitResolutionFromServer(nMode, byteArray);
}

void MainWindow::clickChangeResolution()
{
    m_layout->clickChangeResolution();
}
