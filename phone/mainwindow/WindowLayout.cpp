// The phone window's size, place and picture layout: first placement, turns,
// toolbar, console orders, new resolutions and the change of the phone's
// resolution.
#include "mainwindow/WindowLayout.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/KeymapToggle.h"
#include "mainwindow/WindowToolbar.h"
#include "mainwindow/MousePositionBox.h"

#include "channels/GuestCommands.h"
#include "channels/PhoneEventSink.h"
#include "common/UsageReport.h"
#include "config/ConfigKeys.h"
#include "config/CustomConfig.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "config/VMInfo.h"
#include "input/GravitySensor.h"
#include "input/OverlaySnapshot.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "platform/DesktopWindows.h"
#include "platform/ProcessControl.h"
#include "startup/ConsoleRequest.h"
#include "toolbar/ChangeResolutionDialog.h"
#include "util/DisplayScale.h"
#include "util/OwnerThread.h"
#include "video/RenderWidget.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RodeTitleWidget.h"
#include "widgets/WindowHelpers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {
// Counts the calls of onInitResolutionFromServer in this process, those with an unreadable list
// included. Call 0 asks for the first placement (mode 1) and every later one for a turn (mode 0);
// an unreadable list changes the window only from the second call on.
int resolutionInfoCalls = 0;
constexpr int kCloseAfterResolutionMs = 1000;
constexpr int kRotationSettleMs = 300;

// Asked of Qt afresh at each call and not kept, so a screen plugged in or a moved taskbar counts
// from the next placement on.
QList<ScreenArea> screenAreas()
{
    QList<ScreenArea> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(ScreenArea{screen->geometry(), screen->availableGeometry()});
    return areas;
}

// Needs a non-null info. The orientation is a float of degrees and the cast cuts it to whole ones,
// 90.0f to 90.
int rotationOf(const VMInfo *info)
{
    return int(info->orientation);
}

// Compares exact values without reducing by 360, so the rotation has to be one of 0, 90, 180 and
// 270; anything but 0 and 180 counts as lying on the side.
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
        // The cheap tests come first, so the executable path is looked up only for visible windows
        // of other processes with a real pid.
        if (window.visible && !window.ownProcess && window.pid > 0
            && processes->executablePath(window.pid) == program)
            corners << window.rect.topLeft();
    }
    return corners;
}
} // namespace

WindowLayout::WindowLayout(MainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

QRect WindowLayout::screenAvailableAt(const QPoint &point) const
{
    return screenAreaAt(screenAreas(), point).available;
}

// Files the size under the rotation the phone has now, so the orientation must be set before this
// runs. VMInfo is used unchecked: adjustWindowGeometry and layoutVideo, which call this, return
// early without one.
void WindowLayout::storeContentSize(const QSize &size)
{
    if (isUpright(rotationOf(VMInfo::get())))
        m_portraitSize = size;
    else
        m_landscapeSize = size;
}

// The scale is stored even in full screen, where the window itself stays as it is.
void WindowLayout::applyPlacement(const PhoneWindowPlacement &placement)
{
    if (VMInfo *info = VMInfo::get())
        info->sizeFactor = placement.scale;
    if (m_window->isFullSrc())
        return;
    m_window->fitTitleItems(placement.window.width());
    // The window is normally held at a fixed size, and Qt clamps setGeometry to that. This line
    // therefore gives the place, and setFixedSize after it gives the new size.
    m_window->setGeometry(placement.window);
    m_window->setFixedSize(placement.window.size());
}

// Works out a placement for the mode, stores its content size and applies it. The picture is not
// laid out here, so callers run layoutVideo afterwards. Only mode 0 records the rotation in
// m_appliedRotation; after a first placement it is still -1, and the first turn is never taken for
// a repeat.
void WindowLayout::adjustWindowGeometry(int mode)
{
    VMInfo *info = VMInfo::get();
    if (!info || mode < 0 || mode > 2)
        return;
    MainWindow *w = m_window;
    const int margin = w->m_margin;
    const int titleHeight = w->m_titleButtonHeight;
    CustomConfig *settings = CustomConfig::getInstance();
    const bool save = settings->value(QStringLiteral("save_window_size"), false).toBool();
    const int rotation = rotationOf(info);
    const int shownToolbar = w->isToolbarHidden() ? 0 : info->toolbarSize;
    const QSize picture = shownPictureSize(info->phoneWidth, info->phoneHeight, rotation);

    // First placement: the start rules get the last saved position, (0, 0) when none was saved,
    // along with every screen's area.
    if (mode == 1) {
        PhoneWindowStartInput in;
        in.phoneWidth = info->phoneWidth;
        in.phoneHeight = info->phoneHeight;
        in.scale = info->sizeFactor;
        in.rotation = rotation;
        in.saveWindowSize = save;
        in.lastWindowPos = QPoint(settings->value(QStringLiteral("last_window_x"), 0).toInt(),
                                  settings->value(QStringLiteral("last_window_y"), 0).toInt());
        in.margin = margin;
        in.titleHeight = titleHeight;
        in.toolbarWidth = shownToolbar;
        // The desktop is searched for other phone windows only when the position is not a saved
        // one; otherwise the list stays empty.
        if (!save)
            in.otherWindows = otherPhoneWindowCorners();
        const PhoneWindowPlacement placement = phoneWindowStartGeometry(in, screenAreas());
        storeContentSize(placement.content);
        applyPlacement(placement);
        return;
    }

    // From the frame, not the content widget: its layout may not have run yet.
    const QPoint contentTopLeft = w->geometry().topLeft() + QPoint(margin, margin + titleHeight);
    if (mode == 2) {
        // The content keeps its place; the window grows or shrinks by the toolbar.
        const QSize content = defaultContentSize(info->phoneWidth, info->phoneHeight, info->sizeFactor, rotation);
        PhoneWindowPlacement placement;
        placement.content = content;
        placement.scale = info->sizeFactor;
        // With content of 360 × 640, a margin of 2, a title of 30 and a toolbar of 40 the window
        // becomes 404 × 674; with the toolbar hidden it is 364 × 674. The top-left corner works
        // out to the window's present one.
        placement.window = QRect(contentTopLeft - QPoint(margin, margin + titleHeight),
                                 placement.content + QSize(shownToolbar + 2 * margin, titleHeight + 2 * margin));
        // A window whose size is saved may reach over the screen's edge; any other is pushed back
        // into the work area of the screen under its centre.
        if (!save)
            placement.window.moveTopLeft(keptInside(placement.window, screenAvailableAt(placement.window.center())));
        storeContentSize(placement.content);
        applyPlacement(placement);
        return;
    }

    // A repeated report of the same rotation must not undo the size the user gave the window. Code
    // that needs a new placement at the same rotation sets m_appliedRotation to -1 first, as a
    // change of resolution does.
    if (m_appliedRotation == rotation)
        return;
    RotationPlacementInput in;
    in.picture = picture;
    in.scale = info->sizeFactor;
    // The size last used in the new position, still an empty QSize if the phone has not been shown
    // that way yet. userResized goes along with it, as it makes the default size win over the
    // stored one.
    in.stored = isUpright(rotation) ? m_portraitSize : m_landscapeSize;
    in.userResized = m_userResized;
    in.toolbarWidth = info->toolbarSize;
    in.shownToolbar = shownToolbar;
    // Only margins and title are taken off, so this spans the toolbar too: a window of 404 × 674
    // with a margin of 2 and a title of 30 gives 400 × 640, and the centre lies (200, 320) from
    // contentTopLeft.
    const QSize contentNow = w->size() - QSize(2 * margin, 2 * margin + titleHeight);
    in.contentCentre = contentTopLeft + QPoint((contentNow.width()) / 2, contentNow.height() / 2);
    in.keepInside = !save;
    in.area = screenAvailableAt(w->geometry().center());
    in.margin = margin;
    in.titleHeight = titleHeight;
    const PhoneWindowPlacement placement = rotationPlacement(in);
    m_appliedRotation = rotation;
    // Cleared only after the placement has used it: a resize by hand counts for one turn, and
    // later turns go back to stored sizes.
    m_userResized = false;
    updateGravityForRotation(info->orientation);
    storeContentSize(placement.content);
    applyPlacement(placement);
}

// Fits the picture into the room the window leaves for it, then moves everything that hangs on the
// picture: overlay, upload progress, position box, tips and render widget. It reads the window's
// present size, so it must run after any resize. The snapshot for macro threads is published last,
// once the new origin is set.
void WindowLayout::layoutVideo()
{
    VMInfo *info = VMInfo::get();
    if (!info)
        return;
    MainWindow *w = m_window;
    const int margin = w->m_margin;
    const bool fullScreen = w->isFullSrc();
    const int rotation = rotationOf(info);
    const QSize picture = shownPictureSize(info->phoneWidth, info->phoneHeight, rotation);
    // In full screen the toolbar takes no width from the picture, whether hidden or not.
    const int shownToolbar = (fullScreen || w->isToolbarHidden()) ? 0 : info->toolbarSize;
    QSize room;
    if (fullScreen) {
        const QScreen *screen = currentScreen(w->geometry().center());
        room = screen ? screen->geometry().size() : w->size();
    } else {
        const RodeTitleWidget *title = w->titleBar();
        // A title bar reports itself invisible until its window is shown; m_titleButtonHeight then
        // takes its place, the same height adjustWindowGeometry reckons with.
        room = QSize(w->width() - 2 * margin - shownToolbar,
                     w->height() - 2 * margin - (title->isVisible() ? title->height() : w->m_titleButtonHeight));
    }
    const VideoLayout layout = layoutVideoRect(room, picture, fullScreen);
    if (fullScreen)
        w->toolbar()->startToolbarHideTimer(w->toolbar()->toolbarHideDelay());
    // The scale in VMInfo follows the picture actually shown, so the next placement starts from
    // it. Without layout.scaled the former scale stays.
    if (layout.scaled)
        info->sizeFactor = layout.scale;
    m_videoOffset = QPoint(layout.u, layout.v);
    m_videoRect = QRect(layout.u, layout.v, layout.width, layout.height);
    m_videoRotation = rotation;
    // A full-screen size stays out of the stored sizes, since a later turn would take it for the
    // content size of a window.
    if (!fullScreen && layout.scaled)
        storeContentSize(QSize(layout.width, layout.height));

    // The offset counts from the render container, the origin from the container's parent, hence
    // the container's own position is added.
    m_videoOrigin = w->m_renderContainer->pos() + m_videoOffset;
    if (KeyMappingWidget *overlay = w->m_keyMappingWidget) {
        // The render widget's top-left corner is the picture's.
        overlay->setGeometry(QRect(QPoint(0, 0), m_videoRect.size()));
        overlay->resizeItems(layout.u, layout.v, layout.width, layout.height);
    }
    // The upload progress follows the picture; the screenshot ring stays in its button.
    w->placeUploadProgress();
    w->positionBox()->placePosWidget();
    w->placeTipsWidget();
    if (RenderWidget *render = w->renderWidget()) {
        // QRect takes the bottom-right corner as inside, hence the -1. With a room 400 wide and u
        // = 20 the right edge is 379 and the width 379 - 20 + 1 = 360, which leaves 20 free on
        // both sides.
        render->setGeometry(QRect(QPoint(layout.u, layout.v),
                                  QPoint(room.width() - layout.u - 1, room.height() - layout.v - 1)));
        render->show();
        PhoneEventSink::instance()->applyRtcRotation();
    }
    publishOverlayGeometry();
}

// Publishes nothing until there is a render widget; layoutVideo calls it again at each layout.
void WindowLayout::publishOverlayGeometry()
{
    if (m_window->renderWidget())
        OverlaySnapshot::publish({m_window->overlayWidth(), m_window->overlayHeight(), m_videoOrigin});
}

// Holds until the next layoutVideo, which works the origin out anew.
void WindowLayout::setVideoOrigin(const QPoint &origin)
{
    m_videoOrigin = origin;
    publishOverlayGeometry();
}

void WindowLayout::clickRotateScreen()
{
    reportClickEvent(QStringLiteral("cloud-rotation"));
    VMInfo *info = VMInfo::get();
    if (!info)
        return;
    // Toggles between two positions only: 0 and 180 become 90, while 90 and 270 become 0.
    info->orientation = isUpright(rotationOf(info)) ? 90.0f : 0.0f;
    info->orientationAux = int(info->orientation);
    // The gravity sensor is otherwise told by adjustWindowGeometry, which is left out in full
    // screen, so it is told here directly.
    if (m_window->isFullSrc())
        updateGravityForRotation(info->orientation);
    else
        adjustWindowGeometry(0);
    layoutVideo();
}

void WindowLayout::handleRotation(int quarterTurns)
{
    // The phone reports a turn before its picture has turned.
    QTimer::singleShot(kRotationSettleMs, this, [this, quarterTurns] {
        // Read when the timer fires, so the preference of that moment decides. Lock 0 lets every
        // turn through, 1 only the upright ones and 2 only those on the side: with lock 1 a report
        // of 2 quarter turns is applied as 180 degrees and one of 1 is dropped.
        const int lock = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::orientation).toInt();
        const bool apply = lock == 0 || (lock == 1 && quarterTurns % 2 == 0) || (lock == 2 && quarterTurns % 2 == 1);
        if (!apply)
            return;
        if (VMInfo *info = VMInfo::get())
            info->orientation = float(quarterTurns * 90);
        adjustWindowGeometry(0);
        layoutVideo();
        // The picture's rectangle has changed, so the cursor's bounds are renewed, but only for
        // the active window.
        if (m_window->isActiveWindow())
            m_window->refreshCursorClip(true, false);
    });
}

// Without a VMInfo the phone's fields keep their defaults. The toolbar's full width goes in even
// when it is hidden; toolbarHidden tells the rules so.
AspectResizeInput WindowLayout::aspectResizeInput() const
{
    AspectResizeInput in;
    if (const VMInfo *info = VMInfo::get()) {
        in.phoneWidth = info->phoneWidth;
        in.phoneHeight = info->phoneHeight;
        in.rotation = rotationOf(info);
        in.toolbarWidth = info->toolbarSize;
    }
    in.titleHeight = m_window->m_titleButtonHeight;
    in.toolbarHidden = m_window->isToolbarHidden();
    return in;
}

int WindowLayout::scaleWindowAndMove(int nWidth, int nHeight, int nX, int nY)
{
    MainWindow *w = m_window;
    if (w->isFullSrc())
        return 0;
    if (nHeight <= 0) {
        const AspectResizeInput in = aspectResizeInput();
        // Without a height the width leads, as if the right border were dragged: a window 400 wide
        // asked for 500 passes a change of 100, and the aspect rules return the height that fits.
        const QRect rect = aspectResizeRect(in, nWidth - w->width(), -w->height(), HIT_RIGHT, w->geometry());
        nWidth = rect.width();
        nHeight = rect.height();
    }
    // The caller gets the planned height at once, while the window changes only when the timer
    // fires. The layout comes last because it reads the window's new size.
    QTimer::singleShot(1, Qt::PreciseTimer, this, [this, w, nWidth, nHeight, nX, nY] {
        w->move(nX, nY);
        w->fitTitleItems(nWidth);
        w->setFixedSize(nWidth, nHeight);
        layoutVideo();
    });
    return nHeight;
}

// Has to come before each title drag. The geometry is never cleared, so a drag without this call
// would be measured from the previous drag's start.
void WindowLayout::beginTitleDrag()
{
    m_dragStartGeometry = m_window->geometry();
}

void WindowLayout::onTitleDrag(int hitScaleType, int widthChange, int heightChange)
{
    if (hitScaleType != HIT_TOP)
        return;
    if (m_dragStartGeometry.isNull())
        m_dragStartGeometry = m_window->geometry();
    dragBorder(HIT_TOP, widthChange, heightChange, m_dragStartGeometry);
}

void WindowLayout::dragBorder(int hitCode, int dx, int dy, const QRect &start)
{
    MainWindow *w = m_window;
    // The key-mapping panel beside it stays on the screen too.
    QRect area = screenAvailableAt(start.center());
    area.setRight(area.right() - w->keymapToggle()->panelReachBeside());
    const QRect rect = aspectResizeRectWithin(aspectResizeInput(), dx, dy, hitCode, start, area);
    m_userResized = true;
    applyBorderRect(rect);
}

// The caller must have saved both values before the drag, as dragBorder sets m_userResized with
// its first step.
void WindowLayout::restoreDragStart(const QRect &start, bool userResized)
{
    m_userResized = userResized;
    applyBorderRect(start);
}

void WindowLayout::applyBorderRect(const QRect &rect)
{
    MainWindow *w = m_window;
    if (rect == w->geometry())
        return;
    w->fitTitleItems(rect.width());
    // Size and place in one step: a resize first and a move after would show
    // the opposite border stepping aside and back.
    w->setMinimumSize(0, 0);
    // The fixed size is lifted first, since setGeometry would otherwise be clamped to the old one.
    // setFixedSize below pins the window again.
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    w->setGeometry(rect);
    w->setFixedSize(rect.size());
}

void WindowLayout::onInitResolutionFromServer(int nMode, const QByteArray &byteArray)
{
    MainWindow *w = m_window;
    VMInfo *info = VMInfo::get();
    m_resolutionMode = nMode;
    int presetKind = 0;
    int presetWidth = 0;
    int presetHeight = 0;
    getPreferredSize(presetKind, presetWidth, presetHeight);
    // Window height and shown picture height are taken before anything changes; replace below
    // writes new phone sizes into info and needs the old values.
    const int keptHeight = w->height();
    const int shownHeight = info ? int(info->phoneHeight * info->sizeFactor) : 0;
    const int calls = resolutionInfoCalls++;

    auto replace = [this, w, info, keptHeight, shownHeight](int phoneWidth, int phoneHeight, int mode) {
        info->phoneWidth = phoneWidth;
        info->phoneHeight = phoneHeight;
        // Chosen so that the picture keeps its height. The half pixel makes up for later
        // truncation: 640 shown on a phone height of 1280 gives 640.5 / 1280, and multiplied back
        // and cut that is 640, not 639. phoneHeight must not be zero.
        info->sizeFactor = (shownHeight + 0.5) / phoneHeight;
        m_portraitSize = QSize();
        m_landscapeSize = QSize();
        // The stored sizes have the old aspect and are dropped. Without the -1, mode 0 would
        // return early, as the rotation has not changed.
        m_appliedRotation = -1;
        const QPoint kept = w->pos();
        adjustWindowGeometry(mode);
        if (!w->isFullSrc()) {
            // The placement may have moved the window and changed its height; both are put back,
            // so only the new width remains of it.
            w->setFixedHeight(keptHeight);
            w->move(kept);
        }
        layoutVideo();
    };

    bool ok = false;
    const QList<ResolutionInfo> list = parseResolutionList(byteArray, &ok);
    if (!ok) {
        // An unreadable list keeps the former m_resolutionList. On a later call the phone is taken
        // to be 720 × 1280; on the first the window stays as it is.
        if (calls > 0 && info)
            replace(720, 1280, 0);
        return;
    }
    m_resolutionList = list;
    CustomConfig *settings = CustomConfig::getInstance();
    for (const ResolutionInfo &entry : list) {
        if (entry.mode != m_resolutionMode || !info)
            continue;
        // With this preset kind the size is only written to the settings; window and VMInfo stay
        // untouched.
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
        // With a saved window size neither the window nor the phone size in VMInfo changes here,
        // as only replace writes them.
        if (!settings->value(QStringLiteral("save_window_size"), false).toBool())
            replace(entry.width, entry.height, calls == 0 ? 1 : 0);
    }
}

void WindowLayout::clickChangeResolution()
{
    reportClickEvent(QStringLiteral("cloud-change_res"));
    if (m_resolutionList.isEmpty()) {
        RodeMsgBox box(MainWindow::tr("Tips_NotGetResolutionInfo"), RodeMsgBox::Information, m_window);
        box.addButton(MainWindow::tr("Btn_OK"), true);
        box.exec();
        return;
    }
    ChangeResolutionDialog dialog(m_resolutionMode, m_resolutionList, m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int mode = dialog.selectedMode();
    // The restart is confirmed only when the mode really differs, because the first test ends the
    // condition.
    if (mode == m_resolutionMode || !m_window->confirmDeviceRestart())
        return;
    applyResolutionMode(mode);
}

void WindowLayout::applyResolutionMode(int mode)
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
    // The answer arrives on another thread, perhaps after the window is gone. The pointer is only
    // carried along there, and tested and used on the GUI thread.
    QPointer<MainWindow> self(m_window);
    const QByteArray command = QByteArrayLiteral("set_resolution ") + QByteArray::number(mode);
    sendHostCmd(
        command.constData(),
        [self](const QByteArray &) {
            // On the host-command thread: the console's answer is waited for
            // here, and not read.
            askConsole(QStringLiteral("host##%1##fake_restart##%2").arg(getVmUuid()).arg(MainWindow::syncFlag()));
            onGuiThread([self] {
                if (!self)
                    return;
                // The window is the timer's context, so destroying it during the wait cancels the
                // call and the inner lambda needs no test.
                QTimer::singleShot(kCloseAfterResolutionMs, self.data(),
                                   [self] { emit self->sigCloseApp(); });
            });
        },
        true);
}
