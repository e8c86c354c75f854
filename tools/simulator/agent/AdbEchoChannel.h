#pragma once

class PhoneAgentServer;

// The ADB channel (kind 12) of the simulated phones: every byte the console
// relays comes straight back, so a relay can be checked end to end.
void installAdbEchoChannel(PhoneAgentServer *server);
