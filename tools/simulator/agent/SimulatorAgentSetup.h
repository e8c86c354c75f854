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
// given. The phones' properties follow the microphones that taps on their
// screens open and close, when the screens' channels are given. Returns the
// port, 0 when it cannot listen.
quint16 startSimulatorAgents(PhoneAgentServer *agent, SimulatorData *data, quint16 port,
                             PhoneFileChannels *files = nullptr, ShellCommandLog log = ShellCommandLog(),
                             SimulatedPhoneChannels *screens = nullptr);
