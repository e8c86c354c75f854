#pragma once

#include "SimulatedDemoPhones.h"
#include "channels/AbstractSocketItemManager.h"
#include "channels/ChannelTimings.h"
#include "channels/VInputService.h"
#include "config/VMInfo.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowLayout.h"
#include "startup/PhoneGlobals.h"
#include "video/RenderWidget.h"
#include "TestWaits.h"

#include <QPointer>
#include <QtTest>

#include <memory>

// A phone window's record of one simulated phone, with channel timings short
// enough for tests.
inline std::unique_ptr<VMInfo> simulatedPhoneInfo(const SimulatedDemoPhones &phones, const QString &uuid)
{
    AbstractSocketItemManager::get()->init(1);
    ChannelTimings::retryMs = 20;
    ChannelTimings::initPollMs = 5;
    ChannelTimings::readyPollMs = 2;
    auto info = std::make_unique<VMInfo>(uuid.toLatin1().constData(), "127.0.0.1", phones.agentPort,
                                         phones.data.account().accesstoken, 1.0);
    info->sizeFactor = 0.5;
    info->phoneWidth = 720;
    info->phoneHeight = 1280;
    info->orientation = 0;
    info->toolbarOpen = true;
    return info;
}

// A channel service stops itself; wait until it is gone, or its thread may
// still be releasing its channel after the application object has ended.
template <typename Service>
void stopPhoneService(ServicePointer<Service> &global)
{
    if (QPointer<Service> service{global.take()}) {
        service->stopService();
        QTRY_VERIFY_WITH_TIMEOUT(service.isNull(), TestWaits::reply);
    }
}

inline void stopInputService()
{
    stopPhoneService(gVInputService);
}

// The window shown and started as the program does, its picture filling its
// container (the window geometry code's part) and the overlay at the origin.
inline std::unique_ptr<MainWindow> showSimulatedPhoneWindow()
{
    auto window = std::make_unique<MainWindow>(nullptr);
    window->show();
    window->initialize();
    QTest::qWait(40);
    RenderWidget *render = window->renderWidget();
    render->setGeometry(render->parentWidget()->rect());
    render->show();
    window->windowLayout()->setVideoOrigin(QPoint(0, 0));
    return window;
}
