#pragma once

#include <functional>

// Ends the process a while after the window began to close, whatever the
// stop order is doing. It runs on a thread of its own: the global pool may be
// full of retries that sleep.
void startCloseWatchdog(int delayMs);
// Tests replace the end of the process; null restores it.
void setCloseWatchdogAction(std::function<void()> action);

constexpr int kCloseWatchdogMs = 1000;
