#pragma once

#include <QtGlobal>

class SimulatedPhoneChannels;
class SimulatorData;
class VideoFrameServer;

// Serves the data's phones' screens on video (0: a free port), drawn from the
// input their channels received, and points the account's signalling address
// and every phone's signal address at it; each finger put down on a phone
// plays a short tone on it. Returns the port, 0 when it cannot listen. The
// channels must outlive the server, which they may survive.
quint16 startSimulatorVideo(VideoFrameServer *video, SimulatedPhoneChannels *channels, SimulatorData *data,
                            quint16 port);
