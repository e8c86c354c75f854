#pragma once

#include "devod_global.h"

#include <functional>

class QThread;

// Hands work to a thread's event loop only while that thread has not begun to
// end. A post to a thread that is ending can reach an event dispatcher that
// is being destroyed, or land after the thread's last pass and never run.
// A thread's gate closes on the thread itself as it ends (QThread::finished,
// which comes before its last pass of deferred deletes and before its event
// dispatcher goes), and waits for a hand-over under way: each hand-over
// either completes before the thread's end begins or finds the gate shut.
// The main thread's gate also shuts when the application leaves its event
// loop.
namespace ThreadEndGate {

// Gives the calling thread a gate unless it has one; nothing once the thread
// has begun to end.
DEVOD_EXPORT void watchCurrentThread();
// Runs post while the thread's gate is open and returns true. False, with
// post not run, when the thread has begun to end, has ended or was never
// watched.
DEVOD_EXPORT bool runWhileOpen(QThread *thread, const std::function<void()> &post);

} // namespace ThreadEndGate
