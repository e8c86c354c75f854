// Restarting the channel services after a lost connection. The ping channel
// carries the others: they are kept only while it works, and after a full
// restart they are built again once a new ping channel is accepted.
#include "mainwindow/MainWindow.h"

#include "channels/ClipboardService.h"
#include "channels/MessageService.h"
#include "channels/PhoneEventSink.h"
#include "channels/PingService.h"
#include "channels/VInputService.h"
#include "channels/WebRtcService.h"
#include "common/SynchronizerManager.h"
#include "platform/RtcLibrary.h"
#include "startup/ConsoleRequest.h"
#include "startup/PhoneGlobals.h"
#include "startup/ServiceFactory.h"
#include "video/RtcSession.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr int kVideoChannel = 0;
constexpr int kInputChannel = 1;
constexpr int kClipboardChannel = 6;
constexpr int kMessageChannel = 7;
constexpr int kPingChannel = 18;
constexpr int kEverything = 19;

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

void MainWindow::restartService()
{
    restartService(kEverything);
}

void MainWindow::restartService(int socketType)
{
    if (socketType == kPingChannel || socketType == kEverything) {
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

void MainWindow::restartAllServices()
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

void MainWindow::connectPingService(PingService *ping, bool rebuildOnAccept)
{
    // Only the services made here bring the others up: the start-up's own
    // ping service has its handler already.
    if (rebuildOnAccept)
        connect(ping, &PingService::pingConnectSuccess, this, &MainWindow::onPingConnected);
    connect(ping, &PingService::anotherUserEntered, this, &MainWindow::onAnotherUserEntered);
    connect(ping, &PingService::inputTimeout, this, &MainWindow::onInputTimeout);
    connect(ping, &PingService::updateDelayTime, this, &MainWindow::updateConnectSpeed, Qt::BlockingQueuedConnection);
}

void MainWindow::onPingConnected()
{
    startPingDependentServices();
    if (m_restartVideoOnReconnect) {
        m_restartVideoOnReconnect = false;
        requestVideoRestart();
    }
}

void MainWindow::requestVideoRestart()
{
    m_restartCount = 0;
    QCoreApplication::postEvent(this, new QEvent(PhoneEventSink::eventType(PhoneEventSink::VideoRestart)), 0);
}

void MainWindow::onReconnectClicked()
{
    m_sessionLost = false;
    m_restartVideoOnReconnect = true;
    m_reconnectPanel->hide();
    // The video's restart attaches them again.
    RtcLibrary::instance()->loginCallback(nullptr, nullptr);
    m_waitingPanel->show();
    ::firstFrameShown = false;
    restartService(kEverything);
    if (m_firstFrameTimer->isActive())
        m_firstFrameTimer->stop();
    m_firstFrameTimer->start();
}
