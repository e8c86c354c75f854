#pragma once

// For tests that link the simulator: header only, so the support library
// itself does not need it.

#include "SimulatorTestData.h"
#include "agent/ChannelAccess.h"
#include "agent/PhoneAgentServer.h"
#include "agent/PhoneFileChannels.h"
#include "agent/PreviewPictureChannel.h"
#include "agent/SimulatedPhoneChannels.h"
#include "agent/SimulatorAgentSetup.h"
#include "agent/SimulatorVideoSetup.h"
#include "agent/VideoFrameServer.h"

#include <memory>

// The demo account's phones served in the test process: their agents with
// every channel the simulator's agents answer, and their video. Once start()
// succeeded the data's addresses point at both. Who may open which phone is
// taken from the data at the start; access.update() takes it anew.
class SimulatedDemoPhones
{
public:
    bool start(int frameIntervalMs)
    {
        QString error;
        if (!data.load(SimulatorTestData::demoData(), &error))
            return false;
        access->update(data);
        agent = std::make_unique<PhoneAgentServer>();
        channels.install(agent.get());
        files.install(agent.get(), &channels, PreviewPictureChannel::namesOf(data));
        agentPort = startSimulatorAgents(agent.get(), &data, 0, &files, ShellCommandLog(), &channels, access);
        video = std::make_unique<VideoFrameServer>();
        video->setFrameInterval(frameIntervalMs);
        videoPort = startSimulatorVideo(video.get(), &channels, &data, 0, access);
        return agentPort > 0 && videoPort > 0;
    }

    SimulatorData data;
    const std::shared_ptr<ChannelAccess> access = std::make_shared<ChannelAccess>();
    SimulatedPhoneChannels channels; // outlives the servers that call it
    PhoneFileChannels files;
    std::unique_ptr<PhoneAgentServer> agent;
    std::unique_ptr<VideoFrameServer> video;
    quint16 agentPort = 0;
    quint16 videoPort = 0;
};
