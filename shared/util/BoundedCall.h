#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

#include <functional>
#include <memory>

// Runs work on the context object's thread and waits at most timeoutMs for it.
// False when it did not finish in time or the context is gone; the work may
// still run later, so it must keep what it writes alive itself (a shared_ptr
// captured by value) and the caller must not read it after a false.
inline bool runOnThreadBounded(QObject *context, const std::function<void()> &work, int timeoutMs)
{
    if (!context)
        return false;
    if (QThread::currentThread() == context->thread()) {
        work();
        return true;
    }
    auto done = std::make_shared<QSemaphore>();
    const bool queued = QMetaObject::invokeMethod(
        context,
        [work, done] {
            work();
            done->release();
        },
        Qt::QueuedConnection);
    return queued && done->tryAcquire(1, timeoutMs);
}
