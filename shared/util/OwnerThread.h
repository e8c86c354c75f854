#pragma once

#include "devod_global.h"

#include <QString>

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

class QObject;

// Every object belongs to one thread: the GUI thread owns the phone model,
// the widgets and the bus's GUI roads. A reply, worker or channel hands its
// work to the owner's thread (onGuiThread) before it touches them; the checks
// below catch, in the sanitizer build, a road that does not.
namespace OwnerThread {

// The application's thread; true anywhere while there is no application.
DEVOD_EXPORT bool isGuiThread();
// The thread the object lives on.
DEVOD_EXPORT bool isOwnerThread(const QObject *object);
// Gives a process-wide object made on whatever thread asked first to the GUI
// thread; called on the thread that made it.
DEVOD_EXPORT void moveToGuiThread(QObject *object);

// Told what was called off its owner's thread. The default ends the process
// with that line, so that the test run that met it fails.
using FailureReporter = std::function<void(const QString &what)>;
// Returns the reporter it replaces; an empty one restores the default.
DEVOD_EXPORT FailureReporter setFailureReporter(FailureReporter reporter);
DEVOD_EXPORT void reportFailure(const QString &what);

// The checks behind the macros below.
DEVOD_EXPORT void requireGuiThread(const char *function);
DEVOD_EXPORT void requireOwnerThread(const QObject *object, const char *function);

} // namespace OwnerThread

// Runs work on the GUI thread's event loop, later also when called there (no
// caller is re-entered); dropped when there is no application.
DEVOD_EXPORT void onGuiThread(std::function<void()> work);

// A callback that hands each call, its arguments copied, to the GUI thread:
// for replies that arrive on a worker and go on to the model or the bus.
template<typename Work> auto onGuiThreadCall(Work work)
{
    return [work](auto &&...args) {
        onGuiThread([work, copied = std::make_tuple(std::decay_t<decltype(args)>(args)...)]() mutable {
            std::apply(work, copied);
        });
    };
}

// The checks are made in the sanitizer build, where the suite runs, so that a
// road nobody thought of fails a test instead of racing.
#if !defined(DEVOD_THREAD_CHECKS) && defined(__SANITIZE_ADDRESS__)
#define DEVOD_THREAD_CHECKS 1
#endif
#if !defined(DEVOD_THREAD_CHECKS) && defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DEVOD_THREAD_CHECKS 1
#endif
#endif

#ifdef DEVOD_THREAD_CHECKS
#define DEVOD_ASSERT_GUI_THREAD() OwnerThread::requireGuiThread(Q_FUNC_INFO)
#define DEVOD_ASSERT_OWNER_THREAD(object) OwnerThread::requireOwnerThread((object), Q_FUNC_INFO)
#else
#define DEVOD_ASSERT_GUI_THREAD() static_cast<void>(0)
#define DEVOD_ASSERT_OWNER_THREAD(object) static_cast<void>(0)
#endif
