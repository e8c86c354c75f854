/*
 * Sleeps on a detached thread, then runs the replacement action or, without one, exitApp(0). The
 * replacement is read after the sleep, so one set meanwhile still counts.
 */
#include "mainwindow/CloseWatchdog.h"

#include "util/SharedHelpers.h"

#include <QMutex>

#include <chrono>
#include <thread>

namespace {
QMutex actionMutex;
std::function<void()> replacedAction;
} // namespace

void startCloseWatchdog(int delayMs)
{
    std::thread([delayMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        std::function<void()> action;
        {
            QMutexLocker lock(&actionMutex);
            // Copied so that the action runs with the mutex released.
            action = replacedAction;
        }
        if (action)
            action();
        else
            exitApp(0);
    }).detach();
}

void setCloseWatchdogAction(std::function<void()> action)
{
    QMutexLocker lock(&actionMutex);
    replacedAction = std::move(action);
}
