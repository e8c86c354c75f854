#pragma once

#include <QtGlobal>

#include <memory>

class ChannelAccess;
class SimulatedPhoneChannels;
class SimulatorData;
class VideoFrameServer;

// Serves the data's phones' screens on video (0: a free port), drawn from the
// input their channels received, and points the account's signalling address
// and every phone's signal address at it; each finger put down on a phone
// plays a short tone on it. A phone's video is watched with a token of access
// that may open the phone (without one, the data's tokens as they are now).
// Returns the port, 0 when it cannot listen. The channels must outlive the
// server, which they may survive.
quint16 startSimulatorVideo(VideoFrameServer *video, SimulatedPhoneChannels *channels, SimulatorData *data,
                            quint16 port, std::shared_ptr<ChannelAccess> access = nullptr);
