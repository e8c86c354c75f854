#pragma once

#include "devod_global.h"

#include <QtGlobal>

// The process's budget of open descriptors (RLIMIT_NOFILE and what is open).
namespace DescriptorLimit {

// The soft limit in force; -1 when it cannot be told, the largest qint64
// when there is none.
DEVOD_EXPORT qint64 softLimit();
// Lifts the soft limit to the hard one (a desktop session often starts
// programs at 1,024 while allowing far more); the soft limit in force after.
// The limit found at the first call is kept as the one the program was
// given, which its children start with.
DEVOD_EXPORT qint64 raiseToHard();
// The soft limit the program was given: before raiseToHard lifted it, or the
// one in force when it never did; -1 when it cannot be told.
DEVOD_EXPORT qint64 givenLimit();
// Between fork and exec: puts the given soft limit back for the program
// about to run (programs such as adb keep it, and pass it on, for their
// whole life). One system call and nothing allocated, so safe in the child
// of a threaded process; nothing when the limit was never raised.
DEVOD_EXPORT void restoreGivenInChild();
// Descriptors open now; -1 when they cannot be counted.
DEVOD_EXPORT qint64 openCount();
// Descriptors this process may still open; -1 when that cannot be told.
DEVOD_EXPORT qint64 freeCount();

} // namespace DescriptorLimit
