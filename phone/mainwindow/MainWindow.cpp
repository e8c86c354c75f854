/*
 * Joins the phone window's parts and carries desktop input to the phone. The constructor makes the
 * parts, setupUi() lays out picture and toolbar, and initialize() later adds the input store,
 * timers and connections; until that has set m_initialized, the mouse handlers stop after the
 * border drag. Pointer, wheel and touch positions are shifted into content coordinates for
 * DevInput, while MultiTouchEvents arriving in event() leave as text lines through sendVInput().
 * News from the phone comes in through event() as well. Many other methods only pass the call on
 * to the part that does the work.
 */
#include "mainwindow/MainWindow.h"

#include "bus/MessageCenter.h"
#include "channels/GuestCommands.h"
#include "channels/PhoneEventSink.h"
#include "channels/PingService.h"
#include "channels/RotateChangeEvent.h"
#include "channels/ShellCommandService.h"
#include "common/CursorClip.h"
#include "common/SynchronizerManager.h"
#include "common/UsageReport.h"
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "config/VMInfo.h"
#include "input/DIJoystickThread.h"
#include "input/DemoGamepad.h"
#include "input/DevInput.h"
#include "input/DiMouseThread.h"
#include "input/GravitySensor.h"
#include "input/KeyStateProvider.h"
#include "input/MultiTouchEvent.h"
#include "keymap/KeyMappingCache.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "mainwindow/DesktopKeyboard.h"
#include "mainwindow/FeatureSwitches.h"
#include "mainwindow/HeldInputRelease.h"
#include "mainwindow/DownloadScreenshotProcessWidget.h"
#include "mainwindow/WindowThreadCall.h"
#include "mainwindow/InputLines.h"
#include "mainwindow/InputSender.h"
#include "mainwindow/ScreenshotRoad.h"
#include "mainwindow/ScriptBars.h"
#include "mainwindow/WindowBorderDrag.h"
#include "mainwindow/WindowLayout.h"
#include "mainwindow/WindowMenu.h"
#include "mainwindow/WindowShortcuts.h"
#include "mainwindow/WindowStates.h"
#include "mainwindow/WindowSwitch.h"
#include "mainwindow/WindowTools.h"
#include "mainwindow/WindowToolbar.h"
#include "mainwindow/WindowTitleBar.h"
#include "mainwindow/MousePositionBox.h"
#include "mainwindow/KeymapToggle.h"
#include "mainwindow/WindowUpload.h"
#include "media/CameraNotify.h"
#include "platform/ScanCodes.h"
#include "input/RecordTouchMgr.h"
#include "scripts/InputRecord.h"
#include "scripts/ScriptFilesManager.h"
#include "startup/PhoneGlobals.h"
#include "util/DisplayScale.h"
#include "util/SharedHelpers.h"
#include "util/UiHelpers.h"
#include "video/RenderWidget.h"
#include "video/RtcSession.h"
#include "widgets/FileDialogs.h"
#include "widgets/RodeTitleWidget.h"
#include "widgets/RodeToolBar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTouchEvent>
#include <QUrl>
#include <QWheelEvent>

namespace {
// Longest delay shown and stored, in milliseconds: a measured 2000 becomes 500.
constexpr int kMaxShownDelayMs = 500;

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
    // Has no parent, so the destructor deletes it. It starts only at the end of initialize().
    m_counterTimer = new QTimer;

    m_contentWidget->installEventFilter(this);
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setPhoneImeOurs(true);

    if (VMInfo *info = VMInfo::get()) {
        // The sizes are cut to whole pixels: at a scale of 1.25 the toolbar gets 52 (from 52.5)
        // and a button 65.
        info->toolbarSize = int(42 * gScale);
        info->buttonSize = int(52 * gScale);
    }

    // The parts must exist before createTitleBar() and setupUi() below, which already call the
    // title bar, the toolbar and the switch.
    m_shortcuts = new WindowShortcuts(this);
    m_scriptBars = new ScriptBars(this);
    m_inputMethod = new PhoneInputMethod(this);
    m_tools = new WindowTools(this);
    m_windowMenu = new WindowMenu(this);
    m_upload = new WindowUpload(this);
    m_features = new FeatureSwitches(this);
    m_layout = new WindowLayout(this);
    m_states = new WindowStates(this);
    m_switch = new WindowSwitch(this);
    m_toolbar = new WindowToolbar(this);
    m_titleBar = new WindowTitleBar(this);
    m_posBox = new MousePositionBox(this);
    m_keymapToggle = new KeymapToggle(this);
    m_borderDrag = new WindowBorderDrag(this);
    // The order matters: the keyboard needs the input method, and the release of held input needs
    // the keyboard.
    m_keyboard = std::make_unique<DesktopKeyboard>(this, m_inputMethod);
    m_heldInput = std::make_unique<HeldInputRelease>(this, m_keyboard.get());
    // With the flag cleared, mouseReleaseEvent() no longer hands the button's late release to
    // DevInput.
    connect(m_heldInput.get(), &HeldInputRelease::lifted, this, [this] { m_pressInPicture = false; });

    const int iconSize = int(20 * gScale);
    const QPixmap logo = QPixmap(adjusteResourcePath(QStringLiteral(":/logo.png")))
                             .scaled(iconSize, iconSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    setFrameIcon(logo, 0);
    setWindowIcon(QIcon(adjusteResourcePath(QStringLiteral(":/win_logo.png"))));

    m_titleBar->createTitleBar();
    setupUi();

    registerBusNames();
    // Emitters of the signal need not call closeApp() themselves: from another thread the call is
    // queued to the window's thread.
    connect(this, &MainWindow::sigCloseApp, this, &MainWindow::closeApp);
    // The script hot keys are this window's.
    ScriptFilesManager::getInstance()->setShortcutParent(this);
    connect(ScriptFilesManager::getInstance(), &ScriptFilesManager::sig_loadScriptFileFinished, this,
            [](bool, const QString &) { ScriptFilesManager::getInstance()->updateShortcuts(); });
}

MainWindow::~MainWindow()
{
    // It sees every event of the program: gone before the parts it asks.
    delete m_borderDrag;
    m_borderDrag = nullptr;
    // The bus was given this window as receiver in registerBusNames(). Each name registered there
    // has to be taken back here, or a later message would reach a destroyed window.
    MessageCenter *bus = MessageCenter::defaultCenter();
    for (const char *name : {"ACTIVATE_MAIN_WINDOW", "RESTORE_WINDOW_STATUS", "RIGHTCLICK_TO_GUEST"}) {
        bus->unregisterModuleServiceMessage(name);
    }
    bus->unregisterModuleMessage("SYNC_CHANGED", this);
    bus->unregisterModuleMessage("SOCKET_RECONNECT", this);
    // The input store was made with this window as its parent and can outlast this body, so it is
    // first cut off from the host it would call.
    if (m_devInput)
        m_devInput->setHost(nullptr);
    delete m_counterTimer;
}

void MainWindow::setupUi()
{
    setObjectName(QStringLiteral("MainWindow"));
    resize(979, 1501);
    setContextMenuPolicy(Qt::NoContextMenu);
    setStyleSheet(QString());

    m_renderContainer = new QWidget(m_contentWidget);
    m_renderContainer->setObjectName(QStringLiteral("RenderWindowContainer"));
    m_renderContainer->installEventFilter(this);
    m_renderWidget = new RenderWidget(m_renderContainer);
    m_renderWidget->setObjectName(QStringLiteral("RenderWindow"));
    // Installed on the application, not on a widget, so the picture's widget sees the native
    // messages of the whole program.
    QCoreApplication::instance()->installNativeEventFilter(m_renderWidget);
    m_renderWidget->setEnabled(true);

    m_switch->createPanels(m_renderContainer);

    m_contentLayout = new QHBoxLayout(m_contentWidget);
    m_contentLayout->setSpacing(0);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->addWidget(m_renderContainer);
    // Comes after the picture's container has joined the layout, and before the screenshot button
    // is looked up, which exists only once the toolbar is made.
    m_toolbar->create(m_contentLayout);

    QWidget *screenshot = m_toolbar->toolbarWidget(QStringLiteral("actionScreenshot"));
    auto *screenshotProgress = new DownloadScreenshotProcessWidget(screenshot);
    // The progress widget lives inside the screenshot button and fills it, without margins.
    auto *screenshotLayout = new QHBoxLayout(screenshot);
    screenshotLayout->setContentsMargins(0, 0, 0, 0);
    screenshotLayout->addWidget(screenshotProgress);
    m_screenshots = new ScreenshotRoad(this, screenshotProgress);

    m_toolbar->loadToolbarItems(false);
}

// The second argument names the member the bus calls. The first three names are services, the last
// two plain messages, and the two kinds are unregistered through different calls in the
// destructor.
void MainWindow::registerBusNames()
{
    MessageCenter *bus = MessageCenter::defaultCenter();
    bus->registerModuleServiceMessage("ACTIVATE_MAIN_WINDOW", "activateMainWindow", this);
    bus->registerModuleServiceMessage("RESTORE_WINDOW_STATUS", "restoreWindowStatus", this);
    bus->registerModuleServiceMessage("RIGHTCLICK_TO_GUEST", "rightClickToGuest", this);
    bus->registerModuleMessage("SYNC_CHANGED", "syncChanged", this);
    bus->registerModuleMessage("SOCKET_RECONNECT", "socketReconnect", this);
}

// The second stage of construction, run once the window exists. Order counts: the input store
// comes before the mouse handlers are let in by m_initialized, and windowReady, which opens the
// way for pointer input to the phone, is set only after the connections are made.
void MainWindow::initialize()
{
    m_scriptBars->create(m_shortcuts->scriptStartShortcut(), m_shortcuts->scriptPauseShortcut(),
                         m_shortcuts->scriptStopShortcut());
    prepareToolbarAndWidgets();
    m_devInput = new DevInput(this);
    m_devInput->setHost(this);
    // The store is made here, long after m_heldInput, which therefore could not get it in its
    // constructor.
    m_heldInput->setDevInput(m_devInput);
    m_toolbar->createAnimation();
    // The provider can be asked after the window is gone; the guarded pointer then gives an empty
    // rectangle instead of a dangling access.
    QPointer<MainWindow> guard(this);
    setCursorClipAreaProvider([guard] { return guard ? guard->windowStates()->cursorClipArea() : QRect(); });
    connect(m_titleWidget, &RodeTitleWidget::sigDragBegin, m_layout, &WindowLayout::beginTitleDrag);
    connect(m_titleWidget, &RodeTitleWidget::sigUpdateDragGeometory, m_layout, &WindowLayout::onTitleDrag);
    m_toolbar->createToolbarHandle();
    m_shortcuts->createWindowShortcuts();
    if (!m_keyMappingWidget)
        createKeyMappingWidget();
    m_tools->startToolJobs();
    m_initialized = true;

    VMInfo *info = VMInfo::get();
    // The toolbar starts out shown, so a closed one or full screen is reached by a toggle. Its 30
    // ms delay lets the 10 ms job below, which sets geometry and layout, come due first.
    if (info && (!info->toolbarOpen || isFullSrc()))
        QTimer::singleShot(30, this, &MainWindow::onToolbarButtonClicked);
    QTimer::singleShot(10, this, [this] {
        adjustWindowGeometry(0);
        layoutVideo();
        // A check mark alone changes nothing in the window, so the slot of each action that is
        // already checked is called by hand. Actions that are missing or unchecked are passed
        // over.
        for (const char *name : {"actionDisableWindowResize", "actionSaveWindowPos", "actionShowMousePos"}) {
            QAction *action = m_toolbar->toolbarAction(QLatin1String(name));
            if (!action || !action->isCheckable() || !action->isChecked())
                continue;
            if (qstrcmp(name, "actionDisableWindowResize") == 0)
                clickSetDisableWindowResize(true);
            else if (qstrcmp(name, "actionSaveWindowPos") == 0)
                clickSaveWindowPos(true);
            else
                clickShowMousePos(true);
        }
    });

    makeConnections();
    // A delay may have been measured before the title bar could show it; 0 means there is none
    // yet.
    if (gLastDelayMs > 0)
        updateConnectSpeed(gLastDelayMs);
    queryFeatureStatus();
    DIJoystickThread::getInstance()->start(QThread::InheritPriority);
    if (RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Debug::demo_gamepad).toBool())
        (new DemoGamepad(DIJoystickThread::getInstance(), this))->start();
    // inputEnabled() reads this flag: from here on, presses, moves and wheel turns are passed to
    // the phone.
    if (info)
        info->windowReady = true;
    DiMouseThread::getInstance()->setInputReady(true);
    // Ticks ten times a second and drives the screenshot part's counter through
    // onRefreshCounterTimeout().
    m_counterTimer->setInterval(100);
    m_counterTimer->setSingleShot(false);
    connect(m_counterTimer, &QTimer::timeout, this, &MainWindow::onRefreshCounterTimeout, Qt::UniqueConnection);
    m_counterTimer->start();
}

void MainWindow::makeConnections()
{
    connect(this, &MainWindow::sigUpdateRootStatus, this, &MainWindow::onUpdateRootStatus);
    connect(this, &MainWindow::sigUpdatePluginStatus, this, &MainWindow::onUpdatePluginStatus);
    connect(this, &MainWindow::sigUpdateAudioStatus, this, &MainWindow::onUpdateAudioStatus);
    connect(this, &MainWindow::sigSyncChanged, this, &MainWindow::onUpdateSwitchButtonStatus);
    // Queued, so the window changes its state from its event loop and not in the middle of the
    // code that emitted the signal, whichever thread that is.
    connect(this, &MainWindow::sigTriggerBosskeyWithParam, this, &MainWindow::triggerBosskeyForStatus,
            Qt::QueuedConnection);
    connect(this, &MainWindow::sigRestartService, this, QOverload<int>::of(&MainWindow::restartService));
    connect(this, &MainWindow::sigUpdateAdbStatus, this, &MainWindow::onUpdateAdbStatus);
    connect(this, &MainWindow::sigInitResolutionFromServer, this, &MainWindow::onInitResolutionFromServer);
    connect(this, &MainWindow::sigDownloadScreenShootFinished, this, &MainWindow::onDownloadScreenShootFinished);
    m_tools->connectCameraForwarding();
    // The emitter waits for the answer, so it must be on another thread: emitted on the window's
    // own thread, this kind of connection would deadlock.
    connect(this, &MainWindow::sigQueryForceTransport, this, &MainWindow::onQueryForceTransport,
            Qt::BlockingQueuedConnection);
    connect(this, QOverload<QString, int, int>::of(&MainWindow::showTrayMsg), this,
            QOverload<QString, int, int>::of(&MainWindow::onShowTrayMsg));
    connect(this, QOverload<QString, int>::of(&MainWindow::showTrayMsg), this,
            QOverload<QString, int>::of(&MainWindow::onShowTrayMsg));
    connect(this, &MainWindow::sigRtcTimeout, this, &MainWindow::onRtcTimeout);
    connect(InputRecord::getInstance(), &InputRecord::sigRecordStatusChanged, this,
            &MainWindow::onUpdateSwitchButtonStatus);
    // Neither end belongs to this window, so the connection outlives it. Making it unique keeps a
    // further call from doubling the reaction.
    connect(InputRecord::getInstance(), &InputRecord::sigPlayKmEnd, RecordTouchMgr::getInstance(),
            &RecordTouchMgr::onPlayKmEnd, Qt::UniqueConnection);
    m_switch->makeConnections();
}


void MainWindow::onFirstFrame()
{
    m_switch->onFirstFrame();
}

bool MainWindow::firstFrameShown() const
{
    // The leading colons pick the global flag and not a name from the class.
    return ::firstFrameShown;
}

void MainWindow::onRtcTimeout()
{
    // Hands on the current restart count, so the check can be matched to the connection attempt it
    // was made for.
    checkRtcPeer(m_restartCount);
}

void MainWindow::setToolbarOpenClose(bool open)
{
    // Records the state only; showing and hiding is the toolbar's own road.
    if (isFullSrc())
        return;
    // The argument is the opposite of the open state. In full screen neither this nor toolbarOpen
    // is touched, so the windowed state is kept.
    modifyToolbarTitleStatus(!open);
    if (VMInfo *info = VMInfo::get())
        info->toolbarOpen = open;
}


void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags that carry file or link lists are taken; plain text, for instance, is not offered
    // a drop. What the list really holds is sorted out in dropEvent().
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
}

void MainWindow::clickUpload()
{
    reportClickEvent(QStringLiteral("cloud-upload"));
    const QStringList files = FileDialogs::openUploadFiles(this, tr("Title_PlsSelectFile"));
    // The list is empty when the dialog was cancelled, and then no upload starts.
    if (!files.isEmpty())
        m_upload->uploadFiles(files);
}

void MainWindow::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        const QString path = url.toLocalFile();
        // A link that is not a local file gives an empty path and is left out, and so are folders.
        // A drop of one file, one folder and one web link uploads just the file.
        if (!path.isEmpty() && !QFileInfo(path).isDir())
            paths << path;
    }
    if (!paths.isEmpty())
        m_upload->uploadFiles(paths);
}

void MainWindow::placeUploadProgress()
{
    m_upload->placeUploadProgress(m_renderContainer);
}

void MainWindow::onCancelUpload()
{
    m_upload->onCancelUpload();
}

void MainWindow::prepareToolbarAndWidgets()
{
    setAcceptDrops(true);
    // The widget has to exist before placeUploadProgress() below puts it over the picture.
    m_upload->createProgressWidget();
    connect(this, &MainWindow::replayInputScript, m_scriptBars, &ScriptBars::ensureInputRecordDialog,
            Qt::UniqueConnection);
    placeUploadProgress();
    m_toolbar->bindToolbarActions();
    // Without tracking, Qt reports moves only while a button is down. These widgets cover the
    // window, so each needs it for the window to follow a hovering pointer for border cursors, the
    // position box and the phone.
    m_contentWidget->setMouseTracking(true);
    m_renderContainer->setMouseTracking(true);
    m_renderWidget->setMouseTracking(true);
    m_toolbar->emptyToolBar()->setMouseTracking(true);
    m_toolbar->shapeToolBar()->setMouseTracking(true);
    // It stands in for the toolbar only while that is collapsed; shown, it
    // would take its width from the picture.
    m_toolbar->emptyToolBar()->hide();
    m_scriptBars->ensureInputRecordDialog();
    setAttribute(Qt::WA_AcceptTouchEvents);
}

void MainWindow::updateConnectSpeed(int delayMs)
{
    const int shown = qMin(delayMs, kMaxShownDelayMs);
    // The capped value is stored as well, so initialize() later shows the same number.
    gLastDelayMs = shown;
    m_titleBar->showConnectSpeed(shown, !m_switch->sessionLost());
}






// ---- Input lines

PhoneScreenMapping MainWindow::screenMapping() const
{
    // Built afresh for each use, so a rotation or a resize counts from the next event on. Without
    // VMInfo only the picture's origin is filled in and the rest keeps its defaults.
    PhoneScreenMapping mapping;
    mapping.videoOrigin = m_layout->videoOrigin();
    if (const VMInfo *info = VMInfo::get()) {
        mapping.scale = info->sizeFactor;
        mapping.orientation = int(info->orientation);
        mapping.phoneWidth = info->phoneWidth;
        mapping.phoneHeight = info->phoneHeight;
    }
    return mapping;
}

// Changes both arguments in place, from window content coordinates to phone coordinates.
void MainWindow::mapToPhone(int &x, int &y) const
{
    const QPoint mapped = screenMapping().mapToPhone(QPoint(x, y));
    x = mapped.x();
    y = mapped.y();
}

bool MainWindow::isInsideScreen(int x, int y, int eventType) const
{
    return screenMapping().isInsideScreen(x, y, eventType == MultiTouchEvent::releaseType());
}

void MainWindow::sendMultiTouchEvent(MultiTouchEvent *event)
{
    if (event)
        sendMultiTouchEvent(*event);
}

// Sends all fingers of one event as a single line. Returns false, with nothing sent, when a press
// or release has a finger outside the screen.
bool MainWindow::sendMultiTouchEvent(const MultiTouchEvent &event)
{
    const PhoneScreenMapping mapping = screenMapping();
    const bool release = event.type() == MultiTouchEvent::releaseType();
    // Moves skip the check, so a finger dragged off the picture goes on being followed and is held
    // at the screen's edge by mapTouchToPhone(). One outside finger is enough to refuse a whole
    // press or release.
    if (event.type() != MultiTouchEvent::moveType()) {
        for (const TouchItem &item : event.items()) {
            const QPointF pos = item.point.pos();
            if (!mapping.isInsideScreen(int(pos.x()), int(pos.y()), release))
                return false;
        }
    }
    // A lifted finger carries the placeholder, which the mapping leaves alone;
    // pressed and moved fingers are held on the phone's screen.
    sendVInput(buildMulti2Line(event,
                               [&mapping, release](const QPoint &p) {
                                   return release ? mapping.mapToPhone(p) : mapping.mapTouchToPhone(p);
                               }),
               true);
    // Set by a press or move and cleared by a release. A refused event returns earlier and leaves
    // it as it was.
    m_touchActive = !release;
    return true;
}

void MainWindow::clickBack()
{
    // Press and release go out together, as one short tap of the key; the flag is 0 because this
    // is a fixed key, not a desktop one.
    sendVInput(InputLines::keyPress(InputLines::KeyBack, 0), true);
    sendVInput(InputLines::keyRelease(InputLines::KeyBack, 0), true);
}

void MainWindow::clickHome()
{
    sendVInput(InputLines::keyPress(InputLines::KeyHome, 0), true);
    sendVInput(InputLines::keyRelease(InputLines::KeyHome, 0), true);
}

void MainWindow::clickRecentapp()
{
    sendVInput(InputLines::keyPress(InputLines::KeyRecentApps, 0), true);
    sendVInput(InputLines::keyRelease(InputLines::KeyRecentApps, 0), true);
}

QVariant MainWindow::rightClickToGuest(QVariant *args)
{
    const QVariantList list = args ? args->toList() : QVariantList();
    // The bus hands over a list with x and y. A null argument or a shorter list is ignored, and
    // anything beyond the two is not read.
    if (list.size() < 2)
        return QVariant();
    int x = list.at(0).toInt();
    int y = list.at(1).toInt();
    mapToPhone(x, y);
    sendVInput(InputLines::rightClick(x, y), true);
    return QVariant();
}

void MainWindow::releaseAllKeys()
{
    m_keyboard->releaseAllKeys();
}

int MainWindow::heldKeyCount() const
{
    return m_keyboard->heldKeyCount();
}

bool MainWindow::inputEnabled() const
{
    const VMInfo *info = VMInfo::get();
    return info && info->windowReady;
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    m_keyboard->keyEvent(event);
}

void MainWindow::keyReleaseEvent(QKeyEvent *event)
{
    m_keyboard->keyEvent(event);
}

QMouseEvent MainWindow::contentCopy(const QMouseEvent *event) const
{
    // Takes the content widget's offset from the local position only: with the content at (8, 40),
    // a press at (100, 140) becomes (92, 100). Window and screen positions stay true, as they do
    // not depend on the widget.
    const QPointF local = event->localPos() - QPointF(m_contentWidget->pos());
    return QMouseEvent(event->type(), local, event->windowPos(), event->screenPos(), event->button(),
                       event->buttons(), event->modifiers(), event->source());
}

QWheelEvent MainWindow::contentCopy(const QWheelEvent *event) const
{
    const QPointF local = event->position() - QPointF(m_contentWidget->pos());
    return QWheelEvent(local, event->globalPosition(), event->pixelDelta(), event->angleDelta(), event->buttons(),
                       event->modifiers(), event->phase(), event->inverted(), event->source());
}

void MainWindow::wheelEvent(QWheelEvent *event)
{
    // Vertical part of the turn, in eighths of a degree; an ordinary wheel notch is 120.
    const int delta = event->angleDelta().y();
    if (event->modifiers() & Qt::ControlModifier) {
        // With Ctrl the wheel zooms at the pointer: a delta of 240 is passed as 2.0 steps. A turn
        // made while a zoom still runs is dropped, and in no case does it scroll the phone.
        if (m_devInput && m_renderWidget && !m_devInput->isZooming()) {
            const QPoint at = m_renderWidget->mapFrom(this, event->position().toPoint());
            m_devInput->startWheelZoom(delta / 120.0, at.x(), at.y());
        }
        return;
    }
    if (!inputEnabled())
        return;
    QWheelEvent copy = contentCopy(event);
    // A plain wheel line is sent only when no handler of the input side took the turn, so one turn
    // does not act twice.
    if (!DevInput::dispatchWheel(&copy))
        sendVInput(InputLines::wheel(delta), true);
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    // The key-mapping overlay hands on what it does not keep: its border band too.
    if (m_borderDrag->handleMouse(event, event->localPos().toPoint()))
        return;
    // Before initialize() there is no input store, and the toolbar and title are not ready for
    // clicks.
    if (!m_initialized)
        return;
    // Told of the press before it is dispatched, so that handlers asking for the button's state
    // see it as down.
    WindowKeyState::instance()->mouseEvent(event);
    QMouseEvent copy = contentCopy(event);
    const QPoint inRender = m_renderWidget->mapFrom(this, event->pos());
    // Remembered past this event: it decides whether the matching release goes to the phone,
    // wherever the pointer is by then.
    m_pressInPicture = m_renderWidget->rect().contains(inRender);
    // A left press on the toolbar's strip belongs to the toolbar even where the strip lies over
    // the picture. Clearing the flag keeps both the press and its release from the phone.
    const bool onStrip = event->button() == Qt::LeftButton && m_toolbar->takePressOnStrip(event->globalPos());
    if (onStrip)
        m_pressInPicture = false;
    else if (m_pressInPicture && inputEnabled())
        DevInput::dispatchMousePress(&copy);
    // Only a press outside the picture can drag or maximize the window. With the picture excluded,
    // a double click in a game never changes the window's size.
    if (!m_pressInPicture) {
        // The slot itself refuses it with the fixed size.
        if (isTitleDoubleClick(event) && m_maximizeEnabled && !isFullSrc())
            slotShowMaxRestore();
        else
            RodeBaseDialog::mousePressEvent(event);
    }
    // Sent for presses inside and outside the picture alike, in screen coordinates. Presses taken
    // by the border drag have returned before this.
    emit sigMouseClickGlobal(event->globalPos(), event->button());
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_borderDrag->handleMouse(event, event->localPos().toPoint()))
        return;
    if (!m_initialized)
        return;
    WindowKeyState::instance()->mouseEvent(event);
    QMouseEvent copy = contentCopy(event);
    // Goes by where the press was, not the release: a drag that began in the picture and ended
    // outside it must still lift its finger on the phone.
    if (m_pressInPicture && inputEnabled())
        DevInput::dispatchMouseRelease(&copy);
    // Waits for the last button. With left and right both down, the first release leaves the flag
    // set, so the second one reaches the phone too.
    if (event->buttons() == Qt::NoButton)
        m_pressInPicture = false;
    RodeBaseDialog::mouseReleaseEvent(event);
    // A click on another child may have taken the focus; the content widget gets it back, so that
    // typing goes on to the phone.
    m_contentWidget->setFocus();
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_borderDrag->handleMouse(event, event->localPos().toPoint()))
        return;
    if (!m_initialized)
        return;
    // While the window itself is being dragged, the moves are not shown as positions and do not
    // reach the phone.
    if (!m_pressing) {
        QMouseEvent copy = contentCopy(event);
        m_posBox->showMousePosition(copy.pos());
        // The toolbar gets the distance from the right edge: in a window 1000 wide, a pointer at
        // 990 gives 10.
        if (isFullSrc())
            m_toolbar->followPointerInFullScreen(width() - event->pos().x());
        if (inputEnabled())
            DevInput::dispatchMouseMove(&copy);
    }
    // Hovering over the picture is kept from the base class. A drag already under way is still
    // passed on, or the window would stop following as soon as the pointer crossed the picture.
    const QPoint inRender = m_renderWidget->mapFrom(this, event->pos());
    if (m_pressing || !m_renderWidget->rect().contains(inRender))
        RodeBaseDialog::mouseMoveEvent(event);
}

int MainWindow::winHitTest(QMouseEvent *event)
{
    return m_borderDrag->hitCode(event->localPos().toPoint());
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    // Accepts without looking at the data again, since dragEnterEvent() has already chosen which
    // drags may come in.
    event->acceptProposedAction();
}

// Keeps one entry in the input store for each touch-screen finger and sends them together after
// the loop, so two fingers that moved in one event arrive as one change.
void MainWindow::handleDesktopTouch(QTouchEvent *event)
{
    if (!m_devInput)
        return;
    for (const QTouchEvent::TouchPoint &point : event->touchPoints()) {
        if (m_heldInput->isLiftedTouch(point))
            continue;
        // The same finger keeps its id from touch to lift, so the source built from it finds the
        // entry again on release.
        const int source = point.id() + kDesktopTouchOffset;
        if (point.state() == Qt::TouchPointReleased) {
            m_devInput->removeKeyPoints(source);
            continue;
        }
        const QPoint local = m_contentWidget->mapFrom(this, point.pos().toPoint());
        m_devInput->setKeyPoints(source, {QPointF(local)});
    }
    m_devInput->sendTouches();
}

// The first checks are a chain of conditions because these event types are known only at run time
// and cannot be case labels. Whatever is answered with true goes no further; the rest, window
// activation included, also reaches the base class.
bool MainWindow::event(QEvent *e)
{
    const QEvent::Type type = e->type();
    if (type == MultiTouchEvent::pressType() || type == MultiTouchEvent::moveType()
        || type == MultiTouchEvent::releaseType()) {
        sendMultiTouchEvent(static_cast<MultiTouchEvent *>(e));
        return true;
    }
    PhoneEventSink *sink = PhoneEventSink::instance();
    if (type == sink->eventType(PhoneEventSink::App)) {
        handleAppChanged();
        return true;
    }
    if (type == sink->eventType(PhoneEventSink::Orientation)) {
        m_layout->handleRotation(static_cast<RotateChangeEvent *>(e)->orientation());
        return true;
    }
    // Taken without any action here, so that it does not go on to the base class.
    if (type == sink->eventType(PhoneEventSink::PhoneMessage))
        return true;
    if (type == sink->eventType(PhoneEventSink::InputMethod)) {
        // The new state has to be stored before the handler runs, which is called without
        // arguments.
        m_inputMethod->setPhoneInputShown(sink->inputMethodShown());
        m_inputMethod->handleInputMethodShown();
        return true;
    }
    if (type == sink->eventType(PhoneEventSink::PhoneClipboard)) {
        m_inputMethod->handlePhoneClipboard();
        return true;
    }
    if (type == sink->eventType(PhoneEventSink::VideoRestart)) {
        restartVideoConnection(m_restartCount, m_renderWidget);
        return true;
    }
    switch (type) {
    case QEvent::WindowActivate:
        handleWindowActivated();
        break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        handleDesktopTouch(static_cast<QTouchEvent *>(e));
        // Accepting the touch makes Qt deliver its updates and its end. Left unaccepted, it could
        // come again as mouse events and press the phone a second time.
        return true;
    default:
        break;
    }
    return RodeBaseDialog::event(e);
}

void MainWindow::handleWindowActivated()
{
    m_keyboard->windowActivated();
    // The overlay is made late, in initialize(), and the window can be activated before that.
    if (m_keyMappingWidget)
        m_keyMappingWidget->refreshVisibility();
    // A game key that captured the pointer holds it again.
    refreshCursorClip(true, false);
}

// Runs when another app comes to the front on the phone: puts the ordinary cursor back, finds the
// app's key mappings, switches the overlay to them and tells the rest of the program.
void MainWindow::handleAppChanged()
{
    restoreArrowCursor();
    const QString package = PhoneEventSink::instance()->foregroundPackage();
    // The home screen has no mappings to look up. For other apps the lookup and first-time refresh
    // come before setCurrentApp(), so the overlay starts with up-to-date mappings.
    if (!package.contains(QLatin1String("com.android.launcher3"))) {
        KeyMappingCache::instance()->resolveConfigPackage(package);
        m_keymapToggle->refreshAppKeyMappings(package);
    }
    // The second argument is false for the first app reported since the window was made and true
    // from then on.
    if (KeyMappingWidget *overlay = keyMappingWidget())
        overlay->setCurrentApp(package, m_appChangedBefore);
    m_appChangedBefore = true;
    const QVariant payload(package);
    MessageCenter::defaultCenter()->postModuleMessage("RECEIVE_NEW_APPNAME", &payload);
    // A wider test than the one above: any package with "launcher" in its name counts,
    // com.android.launcher3 among them. Gravity is then set back to what fits the current
    // orientation.
    if (package.contains(QLatin1String("launcher"))) {
        if (const VMInfo *info = VMInfo::get())
            updateGravityForRotation(info->orientation);
        m_inputMethod->handleInputMethodShown();
    }
}

void MainWindow::inputMethodEvent(QInputMethodEvent *event)
{
    m_inputMethod->inputMethodEvent(event);
}

// ---- The owned parts' members that callers outside the window use

void MainWindow::suspendShortcut(int key)
{
    m_shortcuts->suspendShortcut(key);
}

void MainWindow::restoreShortcuts()
{
    m_shortcuts->restoreShortcuts();
}

void MainWindow::clickScreenshot()
{
    m_screenshots->clickScreenshot();
}

void MainWindow::onRefreshCounterTimeout()
{
    m_screenshots->onRefreshCounterTimeout();
}

void MainWindow::onDownloadScreenShootFinished()
{
    m_screenshots->onDownloadScreenShootFinished();
}

bool MainWindow::onQueryForceTransport()
{
    return m_screenshots->onQueryForceTransport();
}

void MainWindow::clickGpsDialog()
{
    m_tools->clickGpsDialog();
}

void MainWindow::clickADB()
{
    m_tools->clickADB();
}

void MainWindow::clickCamera()
{
    m_tools->clickCamera();
}

void MainWindow::clickWindowArrangement()
{
    m_tools->clickWindowArrangement();
}

void MainWindow::clickInputRecord()
{
    m_scriptBars->clickInputRecord();
}

bool MainWindow::isScriptRecording() const
{
    return m_scriptBars->isScriptRecording();
}

bool MainWindow::isScriptPlaying() const
{
    return m_scriptBars->isScriptPlaying();
}

QString MainWindow::scriptBusyTip() const
{
    return m_scriptBars->scriptBusyTip();
}

void MainWindow::showScriptPlayBar(InputRecordItemWidget *item)
{
    m_scriptBars->showScriptPlayBar(item);
}

void MainWindow::hideScriptPlayBar()
{
    m_scriptBars->hideScriptPlayBar();
}

// ---- InputHost

InputHost *phoneWindowHost()
{
    // Lets the input code reach the window through the InputHost interface alone.
    return gMainWindow;
}


bool MainWindow::isKeyMappingEnabled() const
{
    // Also false while the overlay has not been made, so callers need no check of their own.
    return m_keyMappingWidget && m_keyMappingWidget->isKeyMappingEnabled();
}

// The key-mapping overlay lies over the picture with its size.
int MainWindow::overlayWidth() const
{
    return m_renderWidget->width();
}

int MainWindow::overlayHeight() const
{
    return m_renderWidget->height();
}

QPoint MainWindow::videoOrigin() const
{
    return m_layout->videoOrigin();
}

QString MainWindow::foregroundApp() const
{
    return PhoneEventSink::instance()->foregroundPackage();
}


void MainWindow::restoreArrowCursor()
{
    // Set on both, because the overlay lies over the picture and the pointer shows the cursor of
    // the topmost widget.
    m_renderWidget->setCursor(Qt::ArrowCursor);
    if (m_keyMappingWidget)
        m_keyMappingWidget->setCursor(Qt::ArrowCursor);
}

void MainWindow::setBlankCursor()
{
    m_renderWidget->setCursor(Qt::BlankCursor);
    if (m_keyMappingWidget)
        m_keyMappingWidget->setCursor(Qt::BlankCursor);
}

QPoint MainWindow::overlayGlobalTopLeft() const
{
    // Taken from the picture's widget, which has the same corner as the overlay and exists even
    // before the overlay is made.
    return m_renderWidget->mapToGlobal(QPoint(0, 0));
}

int MainWindow::frameMargin() const
{
    return m_margin;
}

int MainWindow::naviMode() const
{
    // Without an overlay the mode is 0, and configName() below is empty in the same case.
    return m_keyMappingWidget ? m_keyMappingWidget->naviMode() : 0;
}

QString MainWindow::configName() const
{
    return m_keyMappingWidget ? m_keyMappingWidget->configName() : QString();
}

QPoint MainWindow::mapToRender(const QPoint &global) const
{
    return m_renderWidget->mapFromGlobal(global);
}

void MainWindow::clearMousePressed()
{
    // Ends a window drag: mouseMoveEvent() then treats moves as hovering or play again and passes
    // them to the phone.
    m_pressing = false;
}

// Watches the toolbar for hovering, the content widget for input-method text and the picture's
// container for size changes. Except for input-method events, what is seen here still goes to the
// base class.
bool MainWindow::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_toolbar->shapeToolBar()) {
        RodeToolBar *toolbar = m_toolbar->shapeToolBar();
        if (e->type() == QEvent::HoverMove) {
            auto *hover = static_cast<QHoverEvent *>(e);
            QWidget *under = toolbar->childAt(hover->pos());
            if (under && under->inherits("QToolButton")) {
                toolbar->setCursor(Qt::ArrowCursor);
            } else {
                // Border cursors and window dragging work over the toolbar too.
                const QPoint at = toolbar->mapTo(this, hover->pos());
                // Turned into a move in window coordinates and posted, so mouseMoveEvent() handles
                // it after this hover event is done. Qt's event queue owns the new event and
                // deletes it.
                QCoreApplication::postEvent(this, new QMouseEvent(QEvent::MouseMove, at, mapToGlobal(at), Qt::NoButton,
                                                                  QApplication::mouseButtons(),
                                                                  QApplication::keyboardModifiers()));
            }
        } else if (e->type() == QEvent::HoverLeave) {
            // Border cursors set while hovering would otherwise stay on the toolbar after the
            // pointer has left.
            toolbar->setCursor(Qt::ArrowCursor);
        }
    } else if (watched == m_contentWidget && e->type() == QEvent::InputMethod) {
        // The content widget holds the focus, so composed text arrives there. Returning true keeps
        // the widget from handling the same text again.
        inputMethodEvent(static_cast<QInputMethodEvent *>(e));
        return true;
    } else if (watched == m_renderContainer && e->type() == QEvent::Resize) {
        // The container changes size with the window and with the toolbar beside it, so the
        // reconnect panel and the picture are placed again from here.
        m_switch->placeReconnectPanel(m_renderContainer->size());
        layoutVideo();
    }
    return RodeBaseDialog::eventFilter(watched, e);
}
