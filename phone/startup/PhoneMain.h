#pragma once

class SingleApplication;

// The phone window's whole life: start-up, event loop, shut-down. Never
// returns: the process ends through exitApp (0, or -1 for a refused start).
int runPhoneWindow(int &argc, char **argv);

// Once the application object exists: its thread takes the deferred deletes
// of channels moved to it, and the links and folders the window opens (the
// screenshot folder, the macro guide) go to the desktop as the console's do,
// with the file creation mask and descriptor limit the window was given.
void preparePhoneProcess();

// Makes the process's VMInfo from the start parameters and the saved settings.
void fillVMInfo(const SingleApplication &app);

// The channel services that run from start to end, in start order.
void startChannelServices();
// In the reverse order, then the per-channel services; waits for none.
void stopChannelServices();
