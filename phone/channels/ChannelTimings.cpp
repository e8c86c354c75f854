/*
 * Holds the starting values of the waits and puts them back on reset. Each is a separate atomic,
 * so a thread reading several during a reset can see old and new values mixed.
 */
#include "channels/ChannelTimings.h"

std::atomic<int> ChannelTimings::retryMs{1000};
std::atomic<int> ChannelTimings::initPollMs{100};
// At the 100 ms step, 300 polls make about 30 seconds.
std::atomic<int> ChannelTimings::initPolls{300};
std::atomic<int> ChannelTimings::connectWaitSeconds{-1};
std::atomic<int> ChannelTimings::replyTimeoutMs{30000};
std::atomic<int> ChannelTimings::pingIntervalMs{3000};
std::atomic<int> ChannelTimings::pingReplyWaitMs{500};
std::atomic<int> ChannelTimings::readyPollMs{10};
std::atomic<int> ChannelTimings::hideInputDelayMs{300};
std::atomic<int> ChannelTimings::transferIdleMs{30000};
std::atomic<int> ChannelTimings::configReplyMs{15000};
std::atomic<int> ChannelTimings::cameraPauseMs{1000};

// Repeats the initialisers above, so a changed default has to be changed in both places.
void ChannelTimings::reset()
{
    retryMs = 1000;
    initPollMs = 100;
    initPolls = 300;
    connectWaitSeconds = -1;
    replyTimeoutMs = 30000;
    pingIntervalMs = 3000;
    pingReplyWaitMs = 500;
    readyPollMs = 10;
    hideInputDelayMs = 300;
    transferIdleMs = 30000;
    configReplyMs = 15000;
    cameraPauseMs = 1000;
}
