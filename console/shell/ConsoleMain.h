#pragma once

#include <QStringList>

// The console's whole life: start-up in its fixed order, the event loop, the
// exit steps. Returns the process exit code; 999 asks for a restart, which is
// started before this returns.
int runConsole(int &argc, char **argv);

// The exit code with which the console restarts itself.
constexpr int RestartExitCode = 999;

// The arguments the restarted console gets: those this one was started with
// (the program path dropped, "-s" and its value kept).
QStringList restartArguments(const QStringList &applicationArguments);
