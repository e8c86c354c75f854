#pragma once

#include "ShellChannels.h"

#include <QtGlobal>

class PhoneAgentServer;
class PhoneFileChannels;
class SimulatedPhoneChannels;
class SimulatorData;

// Serves the data's phones on agent (0: a free port), their shell, config and
// ADB channels included, and points every phone's addresses at it; the screen
// captures of the shell lines go to files and every shell line to log, when
// given; channels learn the phones' facts, and the phones' properties follow
// the microphones that taps on their screens open and close. Returns the port,
// 0 when it cannot listen.
quint16 startSimulatorAgents(PhoneAgentServer *agent, SimulatorData *data, quint16 port,
                             PhoneFileChannels *files = nullptr, ShellCommandLog log = ShellCommandLog(),
                             SimulatedPhoneChannels *channels = nullptr);
