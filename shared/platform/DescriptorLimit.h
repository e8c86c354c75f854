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
DEVOD_EXPORT qint64 raiseToHard();
// Descriptors open now; -1 when they cannot be counted.
DEVOD_EXPORT qint64 openCount();
// Descriptors this process may still open; -1 when that cannot be told.
DEVOD_EXPORT qint64 freeCount();

} // namespace DescriptorLimit
