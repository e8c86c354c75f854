/*
 * Sends console requests through the application object: unanswered, blocking, blocking with a
 * limit, or with the answer delivered later. The last two run askConsole on another thread, so a
 * test answerer serves them as well. The catcher for unanswered requests and the answerer share
 * one mutex.
 */
#include "startup/ConsoleRequest.h"

#include "startup/SingleApplication.h"
#include "util/StartParams.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {
QMutex catcherMutex;
std::function<void(const QString &)> catcher;
std::function<QString(const QString &)> answerer;
} // namespace

void postConsoleRequest(const QString &command)
{
    {
        QMutexLocker lock(&catcherMutex);
        // The catcher runs with the mutex held, so it must not call back into these functions: the
        // mutex is not recursive. In return, a replaced catcher is no longer running once its
        // setter returns.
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

QString askConsole(const QString &command)
{
    std::function<QString(const QString &)> testAnswerer;
    {
        // Copied under the lock but called outside it, so an answerer may block or send requests
        // itself.
        QMutexLocker lock(&catcherMutex);
        testAnswerer = answerer;
    }
    if (testAnswerer)
        return testAnswerer(command);
    SingleApplication *app = SingleApplication::instance();
    return app ? app->sendCommandToConsole(command) : QString();
}

QString askConsoleWithin(const QString &command, int waitMs)
{
    // The link takes one request at a time: behind others, an answer may come
    // later than the link's own time-out.
    auto answer = std::make_shared<std::promise<QString>>();
    std::future<QString> pending = answer->get_future();
    // The thread shares ownership of the promise, so an answer that comes after the caller gave up
    // still has a place to go. A future from a promise does not block when destroyed, as one from
    // std::async would.
    std::thread([answer, command] { answer->set_value(askConsole(command)); }).detach();
    // A negative wait counts as 0. Running out of time does not withdraw the request.
    if (pending.wait_for(std::chrono::milliseconds(qMax(0, waitMs))) != std::future_status::ready)
        return QString();
    return pending.get();
}

void askConsoleLater(const QString &command, QObject *context, std::function<void(const QString &)> done)
{
    // Tracks the context without keeping it alive; it becomes null when the context is deleted.
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([command, guard, done = std::move(done)] {
        const QString answer = askConsole(command);
        // The context may go meanwhile: it is looked at on the GUI thread only.
        QCoreApplication *app = QCoreApplication::instance();
        // Without an application object there is no GUI thread to deliver to, so the answer is
        // dropped.
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [guard, done, answer] {
                if (guard)
                    done(answer);
            },
            Qt::QueuedConnection);
    });
}

void setConsoleAnswerer(std::function<QString(const QString &)> newAnswerer)
{
    QMutexLocker lock(&catcherMutex);
    answerer = std::move(newAnswerer);
}

bool readConsoleReply(const QString &answer, QJsonObject *object)
{
    *object = QJsonObject();
    if (answer.isEmpty())
        return false;
    QJsonParseError error;
    const QJsonObject decoded = decodeStartText(answer.toUtf8(), &error);
    // The decoded object is handed over only after a clean parse; otherwise the caller keeps the
    // empty one.
    if (error.error != QJsonParseError::NoError)
        return false;
    *object = decoded;
    return true;
}
