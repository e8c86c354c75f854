/*
 * Tells whether the caller is on the GUI thread or on an object's own thread, reports calls that
 * are not, and queues work for the GUI thread. The require functions return quietly when the
 * matching check passes; otherwise they build a line naming the threads and pass it to
 * reportFailure, which uses the one process-wide reporter kept behind a mutex. With no application
 * the GUI check passes and onGuiThread drops its work.
 */
#include "util/OwnerThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>

namespace {

struct OwnerThreadReporter
{
    QMutex mutex;
    OwnerThread::FailureReporter reporter;
};

OwnerThreadReporter &ownerThreadReporter()
{
    // Never destroyed: a thread may report while static objects go.
    static auto *state = new OwnerThreadReporter;
    return *state;
}

// A thread at 0x1f40 named "net" reads "net 0x1f40", an unnamed one just "0x1f40".
QString threadName(QThread *thread)
{
    if (!thread)
        return QStringLiteral("no thread");
    const QString name = thread->objectName();
    const QString address = QStringLiteral("0x%1").arg(quintptr(thread), 0, 16);
    return name.isEmpty() ? address : name + QLatin1Char(' ') + address;
}

} // namespace

namespace OwnerThread {

bool isGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

bool isOwnerThread(const QObject *object)
{
    return !object || object->thread() == QThread::currentThread();
}

// The object must not be null. Qt moves an object only from the thread it lives on, and not while
// it has a parent.
void moveToGuiThread(QObject *object)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && object->thread() != app->thread())
        object->moveToThread(app->thread());
}

FailureReporter setFailureReporter(FailureReporter reporter)
{
    OwnerThreadReporter &state = ownerThreadReporter();
    QMutexLocker lock(&state.mutex);
    std::swap(state.reporter, reporter);
    return reporter;
}

void reportFailure(const QString &what)
{
    // Copied under the lock but called outside it, so a reporter may itself call
    // setFailureReporter without a deadlock.
    FailureReporter reporter;
    {
        OwnerThreadReporter &state = ownerThreadReporter();
        QMutexLocker lock(&state.mutex);
        reporter = state.reporter;
    }
    if (reporter) {
        reporter(what);
        return;
    }
    qFatal("Off its owner's thread: %s", qUtf8Printable(what));
}

void requireGuiThread(const char *function)
{
    if (isGuiThread())
        return;
    reportFailure(QStringLiteral("%1 on thread %2, not the GUI thread")
                      .arg(QString::fromUtf8(function), threadName(QThread::currentThread())));
}

void requireOwnerThread(const QObject *object, const char *function)
{
    if (isOwnerThread(object))
        return;
    reportFailure(QStringLiteral("%1 on thread %2, its object lives on %3")
                      .arg(QString::fromUtf8(function), threadName(QThread::currentThread()),
                           threadName(object->thread())));
}

} // namespace OwnerThread

void onGuiThread(std::function<void()> work)
{
    QCoreApplication *app = QCoreApplication::instance();
    // An empty function is dropped here, since calling it later from the event loop would throw
    // std::bad_function_call.
    if (!app || !work)
        return;
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}
