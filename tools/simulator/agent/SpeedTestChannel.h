#pragma once

class PhoneAgentServer;

// The dedicated speed-test channel (kind 17) of the simulated phones: every
// 4-byte probe gets an ordinary answer at once.
void installSpeedTestChannel(PhoneAgentServer *server);
