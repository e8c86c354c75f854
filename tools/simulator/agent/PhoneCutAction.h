#pragma once

class PhoneAgentServer;
class SimulatorRouter;

// GET /sim/cutphone/<phone id>[/timeout|/anotheruser]: the phone's agent drops
// every channel of the phone, first raising the ping alarm named (the user's
// input timed out, another user took the phone). Answers {"rc": 0, "cut": n}.
void registerPhoneCutAction(SimulatorRouter *router, PhoneAgentServer *agent);
