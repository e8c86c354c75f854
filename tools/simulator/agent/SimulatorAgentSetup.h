#pragma once

#include "ShellChannels.h"

#include <QtGlobal>

#include <memory>

class ChannelAccess;
class PhoneAgentServer;
class PhoneFileChannels;
class SimulatedPhoneChannels;
class SimulatorData;

// Serves the data's phones on agent (0: a free port), their shell, config and
// ADB channels included, and points every phone's addresses at it; the screen
// captures of the shell lines go to files and every shell line to log, when
// given; channels learn the phones' facts, and the phones' properties follow
// the microphones that taps on their screens open and close. The channels are
// keyed by the tokens of access (the account's and its children's), each
// opening the phones it may; without one, by the data's tokens as they are
// now. Returns the port, 0 when it cannot listen.
quint16 startSimulatorAgents(PhoneAgentServer *agent, SimulatorData *data, quint16 port,
                             PhoneFileChannels *files = nullptr, ShellCommandLog log = ShellCommandLog(),
                             SimulatedPhoneChannels *channels = nullptr,
                             std::shared_ptr<ChannelAccess> access = nullptr);
