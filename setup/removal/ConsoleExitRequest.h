#pragma once

#include <QString>

// Asks the console that serves the command server of that name to exit. True
// when the request was handed over; whether the console follows it shows only
// in its process ending. Blocks up to timeoutMs.
bool requestConsoleExit(const QString &serverName, int timeoutMs);
