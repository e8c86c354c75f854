#pragma once

#include <memory>

class PhoneAgentServer;
class SimulatedPhones;

// The ADB channel (kind 12) of the simulated phones. When its first message
// is an ADB connect message it answers as the phone's ADB (see
// SimulatedAdbDevice, the shell's answers from phones); otherwise every byte
// the console relays comes straight back, so a relay can be checked end to
// end.
void installAdbChannel(PhoneAgentServer *server, std::shared_ptr<SimulatedPhones> phones);
