// Phone switching and reconnection: the switch guard, the window's side of a
// switch to the previous, next or a picked phone (or the same phone after an
// operator change), the refresh once the console has named the phone, the
// phone list under the title and the operator and resolution panel; and the
// restart of the channel services after a lost connection. The ping channel
// carries the others: they are kept only while it works, and after a full
// restart they are built again once a new ping channel is accepted.
#include "mainwindow/WindowSwitch.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowToolbar.h"
#include "mainwindow/WindowTitleBar.h"
#include "mainwindow/ScriptBars.h"
#include "mainwindow/WindowMenu.h"

#include "bus/MessageCenter.h"
#include "channels/ClipboardService.h"
#include "channels/MessageService.h"
#include "channels/PhoneEventSink.h"
#include "channels/PingService.h"
#include "channels/VInputService.h"
#include "channels/WebRtcService.h"
#include "common/StartupQueries.h"
#include "common/SynchronizerManager.h"
#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "mainwindow/OperatorSelectWidget.h"
#include "platform/RtcLibrary.h"
#include "scripts/ScriptFilesManager.h"
#include "startup/ConsoleRequest.h"
#include "startup/PhoneGlobals.h"
#include "startup/ServiceFactory.h"
#include "startup/SingleApplication.h"
#include "toolbar/DeviceSelectWidget.h"
#include "util/UiHelpers.h"
#include "video/RtcSession.h"
#include "widgets/NotAutoHideMenu.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RodeTitleWidget.h"

#include <QAction>
#include <QActionEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidgetAction>

namespace {
constexpr int kFirstFrameFallbackMs = 10000;
constexpr int kSwitchReenableMs = 3000;
constexpr int kCannotSwitchTipMs = 4000;
constexpr int kVideoChannel = 0;
constexpr int kInputChannel = 1;
constexpr int kClipboardChannel = 6;
constexpr int kMessageChannel = 7;
constexpr int kPingChannel = 18;

// Toolbar actions shown by the bit of the phone's feature mask.
const char *const kFeatureActions[] = {"actionGMS",    "actionXPose", "actionProfile",    "actionGps",
                                       "actionRoot",   "actionCamera", "actionADB",       "actionInputrecord",
                                       "actionAudioS2M", "actionChangeRes"};

bool isSyncSource()
{
    const QString own = getVmUuid();
    return !own.isEmpty() && SynchronizerManager::getInstance()->name() == own;
}

// A broken service is replaced; a missing one is made.
template<typename Service>
void renewService(ServicePointer<Service> &pointer, Service *(*make)())
{
    Service *service = pointer;
    if (service && service->isDisconnected())
        stopAndForget(pointer);
    if (!pointer) {
        service = make();
        pointer = service;
        service->startService();
    }
}
} // namespace

WindowSwitch::WindowSwitch(MainWindow *window)
    : QObject(window)
    , m_window(window)
{
    m_firstFrameTimer.setInterval(kFirstFrameFallbackMs);
    m_firstFrameTimer.setSingleShot(true);
    // A stream that never shows its first frame must not leave the window
    // waiting without a word.
    connect(&m_firstFrameTimer, &QTimer::timeout, this, &WindowSwitch::onPictureMissing);

    m_switchTimer.setInterval(kSwitchReenableMs);
    m_switchTimer.setSingleShot(true);
    connect(&m_switchTimer, &QTimer::timeout, this, [this] { setSwitchEnabled(true); });
}

void WindowSwitch::createPanels(QWidget *renderContainer)
{
    m_reconnectPanel = new QWidget(renderContainer);
    m_reconnectPanel->setObjectName(QStringLiteral("ReconnectWindow"));
    m_reconnectLabel = new QLabel(MainWindow::tr("Lb_ReconnectTip"), m_reconnectPanel);
    m_reconnectLabel->setObjectName(QStringLiteral("ReconnectLabel"));
    m_reconnectLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_reconnectLabel->setWordWrap(true);
    m_reconnectButton = new QPushButton(MainWindow::tr("Btn_Reconnect"), m_reconnectPanel);
    m_reconnectButton->setObjectName(QStringLiteral("ReconnectButton"));
    m_reconnectButton->setFixedSize(int(96 * gScale), int(30 * gScale));
    m_reconnectPanel->raise();
    m_reconnectPanel->hide();

    m_waitingPanel = new QWidget(renderContainer);
    m_waitingPanel->setObjectName(QStringLiteral("ReconnectWindow"));
    m_waitingLabel = new QLabel(MainWindow::tr("Lb_WaitingTip"), m_waitingPanel);
    m_waitingLabel->setObjectName(QStringLiteral("ReconnectLabel"));
    m_waitingPanel->raise();
    m_waitingLabel->setAlignment(Qt::AlignCenter);
    m_waitingLabel->setWordWrap(true);
    auto *containerLayout = new QHBoxLayout(renderContainer);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    containerLayout->setSpacing(0);
    containerLayout->addWidget(m_waitingPanel);
    auto *waitingLayout = new QHBoxLayout(m_waitingPanel);
    waitingLayout->setContentsMargins(int(30 * gScale), 0, int(30 * gScale), 0);
    waitingLayout->setSpacing(0);
    // The whole width, so a longer word wraps only where it must.
    waitingLayout->addWidget(m_waitingLabel);
}

void WindowSwitch::placeReconnectPanel(const QSize &size)
{
    m_reconnectPanel->setGeometry(0, 0, size.width(), size.height());
    const int buttonWidth = m_reconnectButton->width();
    const int labelHeight = int(60 * gScale);
    m_reconnectLabel->setGeometry(0, size.height() / 2 - labelHeight, size.width(), labelHeight);
    m_reconnectButton->move((size.width() - buttonWidth) / 2, size.height() / 2 + int(10 * gScale));
}

void WindowSwitch::makeConnections()
{
    if (PingService *ping = gPingService)
        connectPingService(ping, false);
    connect(m_reconnectButton, &QPushButton::clicked, this, &WindowSwitch::onReconnectClicked);
    // The start's wait for the picture is bounded as a switch's is.
    m_window->windowTitleBar()->setPictureShown(::firstFrameShown);
    if (!::firstFrameShown)
        m_firstFrameTimer.start();
}

void WindowSwitch::onFirstFrame()
{
    m_firstFrameTimer.stop();
    m_waitingPanel->hide();
    setSwitchEnabled(true);
    ::firstFrameShown = true;
    m_window->windowTitleBar()->setPictureShown(true);
}

QString WindowSwitch::pictureMissingText(bool peerKnown)
{
    return peerKnown ? MainWindow::tr("Lb_PictureMissingNoFrame") : MainWindow::tr("Lb_PictureMissingNoPeer");
}

void WindowSwitch::onPictureMissing()
{
    // A late first frame still hides the panel: the flag stays down.
    if (::firstFrameShown)
        return;
    const VMInfo *info = VMInfo::get();
    m_waitingLabel->setText(pictureMissingText(info && info->peerId != 0));
    m_waitingPanel->show();
    m_waitingPanel->raise();
    // Another phone or a reconnection is the user's way on.
    setSwitchEnabled(true);
}

void WindowSwitch::showWaiting(const QString &text)
{
    m_waitingLabel->setText(text);
    ::firstFrameShown = false;
    m_window->windowTitleBar()->setPictureShown(false);
    m_waitingPanel->show();
    m_waitingPanel->raise();
}

// ---- Switching

void WindowSwitch::setSwitchEnabled(bool enabled)
{
    m_switchEnabled = enabled;
    for (const char *name : {"prevdevice-button", "nextdevice-button", "delaytime-button"}) {
        if (QWidget *control = m_window->titleBar()->findChild<QWidget *>(QLatin1String(name)))
            control->setEnabled(enabled);
    }
    for (const char *name : {"actionPrevDevice", "actionNextDevice"}) {
        if (QAction *action = m_window->toolbar()->toolbarAction(QLatin1String(name)))
            action->setEnabled(enabled);
    }
    QVariant state(enabled);
    MessageCenter::defaultCenter()->postModuleMessage("ENABLE_SWITCH", &state);
    if (m_switchTimer.isActive())
        m_switchTimer.stop();
    if (!enabled)
        m_switchTimer.start();
}

void WindowSwitch::clickPrevDevice()
{
    if (isSyncSource()) {
        m_window->showTip(MainWindow::tr("Tips_CannotSwitchWhenSync"), QString(), kCannotSwitchTipMs, QString());
        return;
    }
    m_window->switchDevice(QString(), -1);
}

void WindowSwitch::clickNextDevice()
{
    if (isSyncSource()) {
        m_window->showTip(MainWindow::tr("Tips_CannotSwitchWhenSync"), QString(), kCannotSwitchTipMs, QString());
        return;
    }
    m_window->switchDevice(QString(), 1);
}

void WindowSwitch::beginSwitch(const QString &waitingText)
{
    m_reconnectPanel->hide();
    setSwitchEnabled(false);
    // The restarted video attaches them again for the new phone.
    RtcLibrary::instance()->loginCallback(nullptr, nullptr);
    showWaiting(waitingText);
}

void WindowSwitch::switchDevice(const QString &uuid, int offset)
{
    beginSwitch(MainWindow::tr("Lb_SwitchingDevice"));
    if (SingleApplication *app = SingleApplication::instance())
        app->switchDevice(uuid, offset);
}

void WindowSwitch::switchOperator()
{
    beginSwitch(MainWindow::tr("Lb_SwitchingTip"));
    if (SingleApplication *app = SingleApplication::instance())
        app->switchDevice(getVmUuid(), 1);
}

void WindowSwitch::refreshAfterSwitch()
{
    MainWindow *w = m_window;
    // A recording belongs to the phone it was made on.
    w->scriptBars()->hideForSwitch(m_restartVideoOnReconnect);
    if (m_sessionLost) {
        m_sessionLost = false;
        m_restartVideoOnReconnect = true;
        restartService(kAllChannels);
    } else {
        // Both channels post their loss; the reconnection reads the new
        // address from the phone record.
        if (PingService *ping = gPingService)
            ping->closeSocket();
        // A signalling channel that never connected posts no loss: the video
        // is then restarted for the new phone here.
        if (gWebRtcService && gWebRtcService->status() == PersistentChannelService::Connected)
            gWebRtcService->dropConnection();
        else
            requestVideoRestart();
    }
    if (m_firstFrameTimer.isActive())
        m_firstFrameTimer.stop();
    m_firstFrameTimer.start();
    runStartupQueries();

    w->windowTitleBar()->buildTitleText();
    w->setFrameTitle(w->titleText());
    w->setWindowTitle(w->titleText());

    const VMInfo *info = VMInfo::get();
    const int features = info ? info->featuresupport : 0;
    for (int bit = 0; bit < int(sizeof kFeatureActions / sizeof *kFeatureActions); ++bit) {
        if (QAction *action = w->toolbar()->toolbarAction(QLatin1String(kFeatureActions[bit])))
            action->setVisible(features & (1 << bit));
    }
    w->updateToolbarAppearance();

    w->windowMenu()->refreshPhoneRows();

    ScriptFilesManager::getInstance()->loadFilesInfo(true);
    w->queryFeatureStatus();
}

void WindowSwitch::slotTitleClick()
{
    RodeLabel *title = m_window->m_titleLabel;
    setButtonNoHover(title);
    if (isSyncSource())
        return;
    auto *list = new DeviceSelectWidget(nullptr);
    list->loadDeviceList();
    auto *action = new QWidgetAction(m_window);
    action->setDefaultWidget(list);
    auto *menu = new NotAutoHideMenu(nullptr);
    m_deviceListMenu = menu;
    connect(list, &DeviceSelectWidget::sig_manualHide, menu, &QMenu::close);
    // The list grows when the console's answer replaces its busy row: the
    // menu measures its items again as it does for a changed action.
    connect(list, &DeviceSelectWidget::sig_loaded, menu, [menu, action] {
        QActionEvent changed(QEvent::ActionChanged, action);
        QCoreApplication::sendEvent(menu, &changed);
    });
    menu->addAction(action);
    menu->exec(title->mapToGlobal(QPoint(0, int(title->height() + gScale))));
    delete menu;
    m_deviceListMenu = nullptr;
    // Takes the list with it.
    delete action;
}

void WindowSwitch::clickSelectOperatorAndResolution()
{
    MainWindow *w = m_window;
    if (QWidget *indicator = w->titleBar()->findChild<QWidget *>(QStringLiteral("delaytime-button")))
        setButtonNoHover(indicator);
    if (OperatorSelectWidget *previous = m_operatorSelect.data()) {
        previous->setParent(nullptr);
        previous->deleteLater();
        m_operatorSelect = nullptr;
    }
    m_operatorSelect = new OperatorSelectWidget(w);
    auto *action = new QWidgetAction(w);
    action->setDefaultWidget(m_operatorSelect);
    auto *menu = new NotAutoHideMenu(nullptr);
    menu->setObjectName(QStringLiteral("mainwindow_operator_menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(action);
    connect(m_operatorSelect, &OperatorSelectWidget::sig_updateResolution, w,
            [w] { w->windowTitleBar()->showResolution(); });
    const int width = menu->actionGeometry(action).width();
    const QPoint at(w->x() + (w->width() - width) / 2, int(w->y() + 32 * gScale));
    QPointer<NotAutoHideMenu> guard(menu);
    menu->exec(at);
    delete guard.data();
    delete action;
}

OperatorSelectWidget *WindowSwitch::operatorSelectWidget() const
{
    return m_operatorSelect.data();
}

// ---- Reconnection

void WindowSwitch::restartService(int socketType)
{
    if (socketType == kPingChannel || socketType == kAllChannels) {
        restartAllServices();
        return;
    }
    PingService *ping = gPingService;
    if (!ping || ping->isDisconnected()) {
        restartAllServices();
        return;
    }
    switch (socketType) {
    case kClipboardChannel:
        renewService(gClipboardService, makeClipboardService);
        break;
    case kMessageChannel:
        renewService(gMessageService, makeMessageService);
        break;
    case kInputChannel:
        renewService(gVInputService, makeInputService);
        break;
    case kVideoChannel:
        if (gWebRtcService && !gWebRtcService->isDisconnected())
            return;
        requestVideoRestart();
        break;
    default:
        break;
    }
}

void WindowSwitch::restartAllServices()
{
    if (PingService *ping = gPingService; ping && ping->isDisconnected())
        stopAndForget(gPingService);
    const bool pingWorks = gPingService;
    // Without a working ping channel nothing else is kept.
    auto stopUnlessHealthy = [pingWorks](auto &pointer) {
        auto *service = pointer.get();
        if (service && (!pingWorks || service->isDisconnected()))
            stopAndForget(pointer);
    };
    stopUnlessHealthy(gClipboardService);
    stopUnlessHealthy(gMessageService);
    stopUnlessHealthy(gVInputService);
    if (!gPingService) {
        PingService *ping = makePingService();
        gPingService = ping;
        connectPingService(ping, true);
    }
    gPingService->startService();
    if (SynchronizerManager::getInstance()->isSyncOpen())
        postConsoleRequest(QStringLiteral("reconnect"));
}

void WindowSwitch::connectPingService(PingService *ping, bool rebuildOnAccept)
{
    // Only the services made here bring the others up: the start-up's own
    // ping service has its handler already.
    if (rebuildOnAccept)
        connect(ping, &PingService::pingConnectSuccess, this, &WindowSwitch::onPingConnected);
    connect(ping, &PingService::anotherUserEntered, this, &WindowSwitch::onAnotherUserEntered);
    connect(ping, &PingService::inputTimeout, this, &WindowSwitch::onInputTimeout);
    connect(ping, &PingService::updateDelayTime, m_window, &MainWindow::updateConnectSpeed,
            Qt::BlockingQueuedConnection);
}

void WindowSwitch::onPingConnected()
{
    startPingDependentServices();
    if (m_restartVideoOnReconnect) {
        m_restartVideoOnReconnect = false;
        requestVideoRestart();
    }
}

void WindowSwitch::requestVideoRestart()
{
    m_window->restartCount() = 0;
    QCoreApplication::postEvent(m_window, new QEvent(PhoneEventSink::eventType(PhoneEventSink::VideoRestart)), 0);
}

void WindowSwitch::onReconnectClicked()
{
    m_sessionLost = false;
    m_restartVideoOnReconnect = true;
    m_reconnectPanel->hide();
    // The video's restart attaches them again.
    RtcLibrary::instance()->loginCallback(nullptr, nullptr);
    showWaiting(MainWindow::tr("Lb_WaitingTip"));
    restartService(kAllChannels);
    if (m_firstFrameTimer.isActive())
        m_firstFrameTimer.stop();
    m_firstFrameTimer.start();
}

void WindowSwitch::onAnotherUserEntered()
{
    m_sessionLost = true;
    RodeMsgBox box(MainWindow::tr("Tips_AnotherUserIsLogin"), 0, m_window);
    box.addButton(MainWindow::tr("Btn_OK"), true, false, true);
    box.exec();
    m_window->closeApp();
}

void WindowSwitch::onInputTimeout()
{
    m_sessionLost = true;
    m_reconnectPanel->show();
    m_reconnectPanel->raise();
    m_window->update();
}
