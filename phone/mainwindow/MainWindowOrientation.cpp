// The phone window's size, place and picture layout: first placement, turns,
// toolbar, console orders, new resolutions and the change of the phone's
// resolution.
#include "mainwindow/MainWindow.h"

#include "mainwindow/ScriptBars.h"
#include "mainwindow/MousePositionBox.h"
#include "mainwindow/WindowToolbar.h"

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
int resolutionInfoCalls = 0;
constexpr int kCloseAfterResolutionMs = 1000;

QList<ScreenArea> screenAreas()
{
    QList<ScreenArea> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(ScreenArea{screen->geometry(), screen->availableGeometry()});
    return areas;
}

int rotationOf(const VMInfo *info)
{
    return int(info->orientation);
}

bool isUpright(int rotation)
{
    return rotation == 0 || rotation == 180;
}

// Where the other phone windows on the desktop start: windows of other
// processes that run this same program.
QList<QPoint> otherPhoneWindowCorners()
{
    QList<QPoint> corners;
    const QString program = QCoreApplication::applicationFilePath();
    ProcessControl *processes = ProcessControl::instance();
    for (const StackedWindow &window : DesktopWindows::instance()->topLevelWindows()) {
        if (window.visible && !window.ownProcess && window.pid > 0
            && processes->executablePath(window.pid) == program)
            corners << window.rect.topLeft();
    }
    return corners;
}
} // namespace

QRect MainWindow::screenAvailableAt(const QPoint &point) const
{
    return screenAreaAt(screenAreas(), point).available;
}

void MainWindow::storeContentSize(const QSize &size)
{
    if (isUpright(rotationOf(VMInfo::get())))
        m_portraitSize = size;
    else
        m_landscapeSize = size;
}

void MainWindow::applyPlacement(const PhoneWindowPlacement &placement)
{
    if (VMInfo *info = VMInfo::get())
        info->sizeFactor = placement.scale;
    if (isFullSrc())
        return;
    fitTitleItems(placement.window.width());
    setGeometry(placement.window);
    setFixedSize(placement.window.size());
}

void MainWindow::adjustWindowGeometry(int mode)
{
    VMInfo *info = VMInfo::get();
    if (!info || mode < 0 || mode > 2)
        return;
    CustomConfig *settings = CustomConfig::getInstance();
    const bool save = settings->value(QStringLiteral("save_window_size"), false).toBool();
    const int rotation = rotationOf(info);
    const int shownToolbar = m_toolbarHidden ? 0 : info->toolbarSize;
    const QSize picture = shownPictureSize(info->phoneWidth, info->phoneHeight, rotation);

    if (mode == 1) {
        PhoneWindowStartInput in;
        in.phoneWidth = info->phoneWidth;
        in.phoneHeight = info->phoneHeight;
        in.scale = info->sizeFactor;
        in.rotation = rotation;
        in.saveWindowSize = save;
        in.lastWindowPos = QPoint(settings->value(QStringLiteral("last_window_x"), 0).toInt(),
                                  settings->value(QStringLiteral("last_window_y"), 0).toInt());
        in.margin = m_margin;
        in.titleHeight = m_titleButtonHeight;
        in.toolbarWidth = shownToolbar;
        if (!save)
            in.otherWindows = otherPhoneWindowCorners();
        const PhoneWindowPlacement placement = phoneWindowStartGeometry(in, screenAreas());
        storeContentSize(placement.content);
        applyPlacement(placement);
        return;
    }

    // From the frame, not the content widget: its layout may not have run yet.
    const QPoint contentTopLeft = geometry().topLeft() + QPoint(m_margin, m_margin + m_titleButtonHeight);
    if (mode == 2) {
        // The content keeps its place; the window grows or shrinks by the toolbar.
        const QSize content = defaultContentSize(info->phoneWidth, info->phoneHeight, info->sizeFactor, rotation);
        PhoneWindowPlacement placement;
        placement.content = content;
        placement.scale = info->sizeFactor;
        placement.window = QRect(contentTopLeft - QPoint(m_margin, m_margin + m_titleButtonHeight),
                                 placement.content + QSize(shownToolbar + 2 * m_margin,
                                                           m_titleButtonHeight + 2 * m_margin));
        if (!save)
            placement.window.moveTopLeft(keptInside(placement.window, screenAvailableAt(placement.window.center())));
        storeContentSize(placement.content);
        applyPlacement(placement);
        return;
    }

    if (m_appliedRotation == rotation)
        return;
    RotationPlacementInput in;
    in.picture = picture;
    in.scale = info->sizeFactor;
    in.stored = isUpright(rotation) ? m_portraitSize : m_landscapeSize;
    in.userResized = m_userResized;
    in.toolbarWidth = info->toolbarSize;
    in.shownToolbar = shownToolbar;
    const QSize contentNow = size() - QSize(2 * m_margin, 2 * m_margin + m_titleButtonHeight);
    in.contentCentre = contentTopLeft + QPoint((contentNow.width()) / 2, contentNow.height() / 2);
    in.keepInside = !save;
    in.area = screenAvailableAt(geometry().center());
    in.margin = m_margin;
    in.titleHeight = m_titleButtonHeight;
    const PhoneWindowPlacement placement = rotationPlacement(in);
    m_appliedRotation = rotation;
    m_userResized = false;
    updateGravityForRotation(info->orientation);
    storeContentSize(placement.content);
    applyPlacement(placement);
}

void MainWindow::layoutVideo()
{
    VMInfo *info = VMInfo::get();
    if (!info)
        return;
    const bool fullScreen = isFullSrc();
    const int rotation = rotationOf(info);
    const QSize picture = shownPictureSize(info->phoneWidth, info->phoneHeight, rotation);
    const int shownToolbar = (fullScreen || m_toolbarHidden) ? 0 : info->toolbarSize;
    QSize room;
    if (fullScreen) {
        const QScreen *screen = currentScreen(geometry().center());
        room = screen ? screen->geometry().size() : size();
    } else {
        room = QSize(width() - 2 * m_margin - shownToolbar,
                     height() - 2 * m_margin - (m_titleWidget->isVisible() ? m_titleWidget->height() : m_titleButtonHeight));
    }
    const VideoLayout layout = layoutVideoRect(room, picture, fullScreen);
    if (fullScreen)
        m_toolbar->startToolbarHideTimer(m_toolbar->toolbarHideDelay());
    if (layout.scaled)
        info->sizeFactor = layout.scale;
    m_videoOffset = QPoint(layout.u, layout.v);
    m_videoRect = QRect(layout.u, layout.v, layout.width, layout.height);
    m_videoRotation = rotation;
    if (!fullScreen && layout.scaled)
        storeContentSize(QSize(layout.width, layout.height));

    m_videoOrigin = m_renderContainer->pos() + m_videoOffset;
    if (m_keyMappingWidget) {
        // The render widget's top-left corner is the picture's.
        m_keyMappingWidget->setGeometry(QRect(QPoint(0, 0), m_videoRect.size()));
        m_keyMappingWidget->resizeItems(layout.u, layout.v, layout.width, layout.height);
    }
    // The upload progress follows the picture; the screenshot ring stays in its button.
    placeUploadProgress();
    m_posBox->placePosWidget();
    placeTipsWidget();
    if (m_renderWidget) {
        m_renderWidget->setGeometry(QRect(QPoint(layout.u, layout.v),
                                          QPoint(room.width() - layout.u - 1, room.height() - layout.v - 1)));
        m_renderWidget->show();
        PhoneEventSink::instance()->applyRtcRotation();
    }
    publishOverlayGeometry();
}

void MainWindow::publishOverlayGeometry()
{
    if (m_renderWidget)
        OverlaySnapshot::publish({overlayWidth(), overlayHeight(), m_videoOrigin});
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
    m_tipsWidget->setFixedSize(qMax(0, content.width() - 2 * m_videoOffset.x()),
                               qMax(0, content.height() - 2 * m_videoOffset.y()));
    // The banner is a window of its own: screen coordinates.
    m_tipsWidget->move(m_contentWidget->mapToGlobal(m_videoOffset));
}

void MainWindow::clickRotateScreen()
{
    reportClickEvent(QStringLiteral("cloud-rotation"));
    VMInfo *info = VMInfo::get();
    if (!info)
        return;
    info->orientation = isUpright(rotationOf(info)) ? 90.0f : 0.0f;
    info->orientationAux = int(info->orientation);
    if (isFullSrc())
        updateGravityForRotation(info->orientation);
    else
        adjustWindowGeometry(0);
    layoutVideo();
}

void MainWindow::onToolbarButtonClicked()
{
    const bool hiddenNow = m_toolbarHidden;
    setToolbarOpenClose(hiddenNow);
    m_toolbarHidden = !hiddenNow;
    if (hiddenNow)
        m_toolbar->showToolbar();
    else
        m_toolbar->hideToolbar();
}

AspectResizeInput MainWindow::aspectResizeInput() const
{
    AspectResizeInput in;
    if (const VMInfo *info = VMInfo::get()) {
        in.phoneWidth = info->phoneWidth;
        in.phoneHeight = info->phoneHeight;
        in.rotation = rotationOf(info);
        in.toolbarWidth = info->toolbarSize;
    }
    in.titleHeight = m_titleButtonHeight;
    in.toolbarHidden = m_toolbarHidden;
    return in;
}

int MainWindow::scaleWindowAndMove(int nWidth, int nHeight, int nX, int nY)
{
    if (isFullSrc())
        return 0;
    if (nHeight <= 0) {
        const AspectResizeInput in = aspectResizeInput();
        const QRect rect = aspectResizeRect(in, nWidth - width(), -height(), HIT_RIGHT, geometry());
        nWidth = rect.width();
        nHeight = rect.height();
    }
    QTimer::singleShot(1, Qt::PreciseTimer, this, [this, nWidth, nHeight, nX, nY] {
        move(nX, nY);
        fitTitleItems(nWidth);
        setFixedSize(nWidth, nHeight);
        layoutVideo();
    });
    return nHeight;
}

void MainWindow::onTitleDrag(int hitScaleType, int widthChange, int heightChange)
{
    if (hitScaleType != HIT_TOP)
        return;
    const AspectResizeInput in = aspectResizeInput();
    if (m_dragStartGeometry.isNull())
        m_dragStartGeometry = geometry();
    const QRect rect = aspectResizeRect(in, widthChange, heightChange, HIT_TOP, m_dragStartGeometry);
    fitTitleItems(rect.width());
    setFixedSize(rect.size());
    setGeometry(rect);
    m_userResized = true;
}

void MainWindow::onInitResolutionFromServer(int nMode, QByteArray byteArray)
{
    VMInfo *info = VMInfo::get();
    m_resolutionMode = nMode;
    int presetKind = 0;
    int presetWidth = 0;
    int presetHeight = 0;
    getPreferredSize(presetKind, presetWidth, presetHeight);
    const int keptHeight = height();
    const int shownHeight = info ? int(info->phoneHeight * info->sizeFactor) : 0;
    const int calls = resolutionInfoCalls++;

    auto replace = [this, info, keptHeight, shownHeight](int phoneWidth, int phoneHeight, int mode) {
        info->phoneWidth = phoneWidth;
        info->phoneHeight = phoneHeight;
        info->sizeFactor = (shownHeight + 0.5) / phoneHeight;
        m_portraitSize = QSize();
        m_landscapeSize = QSize();
        m_appliedRotation = -1;
        const QPoint kept = pos();
        adjustWindowGeometry(mode);
        if (!isFullSrc()) {
            setFixedHeight(keptHeight);
            move(kept);
        }
        layoutVideo();
    };

    bool ok = false;
    const QList<ResolutionInfo> list = parseResolutionList(byteArray, &ok);
    if (!ok) {
        if (calls > 0 && info)
            replace(720, 1280, 0);
        return;
    }
    m_resolutionList = list;
    CustomConfig *settings = CustomConfig::getInstance();
    for (const ResolutionInfo &entry : list) {
        if (entry.mode != m_resolutionMode || !info)
            continue;
        if (presetKind == 2) {
            settings->setValue(QStringLiteral("res_width"), entry.width);
            settings->setValue(QStringLiteral("res_height"), entry.height);
            continue;
        }
        if (entry.width == info->phoneWidth && entry.height == info->phoneHeight)
            continue;
        settings->setValue(QStringLiteral("res_width"), entry.width);
        settings->setValue(QStringLiteral("res_height"), entry.height);
        // A size of zero is no picture to fit.
        if (entry.width <= 0 || entry.height <= 0)
            continue;
        if (!settings->value(QStringLiteral("save_window_size"), false).toBool())
            replace(entry.width, entry.height, calls == 0 ? 1 : 0);
    }
}

void MainWindow::clickChangeResolution()
{
    reportClickEvent(QStringLiteral("cloud-change_res"));
    if (m_resolutionList.isEmpty()) {
        RodeMsgBox box(tr("Tips_NotGetResolutionInfo"), RodeMsgBox::Information, this);
        box.addButton(tr("Btn_OK"), true);
        box.exec();
        return;
    }
    ChangeResolutionDialog dialog(m_resolutionMode, m_resolutionList, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int mode = dialog.selectedMode();
    if (mode == m_resolutionMode || !confirmDeviceRestart())
        return;
    applyResolutionMode(mode);
}

void MainWindow::applyResolutionMode(int mode)
{
    m_resolutionMode = mode;
    for (const ResolutionInfo &entry : qAsConst(m_resolutionList)) {
        if (entry.mode != mode)
            continue;
        CustomConfig *settings = CustomConfig::getInstance();
        settings->setValue(QStringLiteral("res_width"), entry.width);
        settings->setValue(QStringLiteral("res_height"), entry.height);
        break;
    }
    QPointer<MainWindow> self(this);
    const QByteArray command = QByteArrayLiteral("set_resolution ") + QByteArray::number(mode);
    sendHostCmd(
        command.constData(),
        [self](const QByteArray &) {
            // On the host-command thread: the console's answer is waited for
            // here, and not read.
            askConsole(QStringLiteral("host##%1##fake_restart##%2").arg(getVmUuid()).arg(syncFlag()));
            QMetaObject::invokeMethod(
                qApp,
                [self] {
                    if (!self)
                        return;
                    QTimer::singleShot(kCloseAfterResolutionMs, self.data(), [self] { emit self->sigCloseApp(); });
                },
                Qt::QueuedConnection);
        },
        true);
}
