#pragma once

// For the benchmarks that link the phone window and the test fixtures.

#include "channels/AbstractSocketItemManager.h"
#include "channels/VInputService.h"
#include "config/VMInfo.h"
#include "input/DIJoystickThread.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowLayout.h"
#include "startup/PhoneGlobals.h"

#include "FakeKeyboardState.h"
#include "FakePhoneAgent.h"
#include "TempAppFolder.h"

#include <QTest>

#include <cstdio>

// An initialised phone window, 720 × 1280 at half size, whose input channel
// goes to a loopback agent. ready() sends a first line to open the channel.
class BenchPhoneWindow
{
public:
    BenchPhoneWindow()
        : agent("bench-token")
        , info("benchphn", "127.0.0.1", agent.port(), QStringLiteral("bench-token"), 1.0)
    {
        info.sizeFactor = 0.5;
        info.orientation = 0;
        info.phoneWidth = 720;
        info.phoneHeight = 1280;
        info.toolbarOpen = true;
        gVInputService = new VInputService;
        gVInputService->startService();
        window.show();
        window.initialize();
        QTest::qWait(50);
        window.windowLayout()->setVideoOrigin(QPoint(0, 0));
    }
    ~BenchPhoneWindow()
    {
        VInputService *service = gVInputService;
        gVInputService = nullptr;
        service->stopService();
        DIJoystickThread::getInstance()->stop();
        DIJoystickThread::getInstance()->wait(5000);
    }

    bool ready(const char *bench)
    {
        window.clickBack();
        if (agent.waitForReceived(0, 24, 10000))
            return true;
        std::fprintf(stderr, "%s: the agent received nothing\n", bench);
        return false;
    }

    static bool initChannelLayer()
    {
        AbstractSocketItemManager::get()->init(1);
        return true;
    }

    TempAppFolder folder;
    FakeKeyboardState keyboard;
    FakePhoneAgent agent;
    // The channel layer is set up before any channel is made.
    bool channelLayer = initChannelLayer();
    VMInfo info;
    MainWindow window{nullptr};
};
