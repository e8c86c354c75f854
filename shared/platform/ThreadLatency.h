#pragma once

#include "devod_global.h"

// How the system schedules the threads an input line passes through.
namespace ThreadLatency {

// Asks the scheduler to run the calling thread in the shortest time slices it
// grants, so that a wake-up of the thread takes a core from busy work at once
// instead of after the busy thread's slice. The thread's share of the
// processor stays what it was: this is no higher priority. False where the
// system takes no such request (the thread then runs as before).
DEVOD_EXPORT bool preferShortSlices();

// The calling thread's time slice in nanoseconds as the system reports it;
// 0 when it reports none.
DEVOD_EXPORT qint64 sliceNanoseconds();

} // namespace ThreadLatency
