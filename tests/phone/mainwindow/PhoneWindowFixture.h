#pragma once

#include "FakeSystemPlatform.h"
#include "FakeWindowStacking.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowLayout.h"
#include "media/AudioRecordManager.h"

#include <QtTest>

#include <cstdlib>

#include <memory>

// A phone window at scale 1 over a throw-away config.ini and fake desktop
// services. The window itself is made by the test, which may set up the
// settings or the record first.
struct PhoneWindowFixture
{
    PhoneWindowFixture()
        : folder(std::make_unique<TempAppFolder>())
        , platform(std::make_unique<FakeSystemPlatform>())
        , stacking(std::make_unique<FakeWindowStacking>())
        , previousScale(gScale)
    {
        // A window's audio makes the process's microphone ring, which only the
        // program's own end gives up: the test program's end does it instead.
        static const bool ringGoesAtExit = (std::atexit(&AudioRecordManager::detachIfMade), true);
        Q_UNUSED(ringGoesAtExit);
        gScale = 1.0;
        info = std::make_unique<VMInfo>("a1b2c3d4", "127.0.0.1", 9000, QString(), gScale);
        info->phoneWidth = 720;
        info->phoneHeight = 1280;
        info->sizeFactor = 0.25;
    }
    ~PhoneWindowFixture()
    {
        window.reset();
        info.reset();
        stacking.reset();
        platform.reset();
        folder.reset();
        gScale = previousScale;
    }

    // Makes the window and shows it at its normal size, the picture in place
    // of the waiting panel; false when it never showed or the
    // initialisation's own placement (10 ms after it) never came.
    bool showWindowWithPicture()
    {
        window = std::make_unique<MainWindow>(nullptr);
        window->initialize();
        window->adjustWindowGeometry(1);
        window->showNormalWindow();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        window->onFirstFrame();
        MainWindow *shown = window.get();
        return QTest::qWaitFor([shown] { return shown->windowLayout()->appliedRotation() == 0; }, TestWaits::reply);
    }

    std::unique_ptr<TempAppFolder> folder;
    std::unique_ptr<FakeSystemPlatform> platform;
    std::unique_ptr<FakeWindowStacking> stacking;
    std::unique_ptr<VMInfo> info;
    std::unique_ptr<MainWindow> window;
    double previousScale;
};
