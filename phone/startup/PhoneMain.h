#pragma once

class SingleApplication;

// The phone window's whole life: start-up, event loop, shut-down. Never
// returns: the process ends through exitApp (0, or -1 for a refused start).
int runPhoneWindow(int &argc, char **argv);

// Makes the process's VMInfo from the start parameters and the saved settings.
void fillVMInfo(const SingleApplication &app);

// The channel services that run from start to end, in start order.
void startChannelServices();
// In the reverse order, then the per-channel services; waits for none.
void stopChannelServices();
