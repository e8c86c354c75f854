#include "startup/ConsoleRequest.h"

#include "startup/SingleApplication.h"

#include <QMutex>

#include <thread>

namespace {
QMutex catcherMutex;
std::function<void(const QString &)> catcher;
} // namespace

void postConsoleRequest(const QString &command)
{
    {
        QMutexLocker lock(&catcherMutex);
        if (catcher) {
            catcher(command);
            return;
        }
    }
    // The application object lives until the process ends.
    if (SingleApplication *app = SingleApplication::instance())
        std::thread([app, command] { app->sendCommandToConsole(command); }).detach();
}

void setConsoleRequestCatcher(std::function<void(const QString &)> newCatcher)
{
    QMutexLocker lock(&catcherMutex);
    catcher = std::move(newCatcher);
}
