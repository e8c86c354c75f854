#pragma once

#include <atomic>

// The waits of the channel services, in one place so that tests can shorten
// them. Read at every use.
struct ChannelTimings
{
    static std::atomic<int> retryMs;            // pause before another connect attempt
    static std::atomic<int> initPollMs;         // poll step while the status reply is pending
    static std::atomic<int> initPolls;          // polls a request waits for its status reply
    static std::atomic<int> connectWaitSeconds; // TCP connect wait; negative: the channel layer's default
    static std::atomic<int> replyTimeoutMs;     // wait for a shell command's reply
    static std::atomic<int> pingIntervalMs;     // pause between pings
    static std::atomic<int> pingReplyWaitMs;    // longest wait for a ping reply
    static std::atomic<int> readyPollMs;        // poll step while the phone window is being built
    static std::atomic<int> hideInputDelayMs;   // the phone hides its input method a little later
    static std::atomic<int> transferIdleMs;     // a file, list or answer exchange that stays silent this long fails
    static std::atomic<int> configReplyMs;      // wait for a settings answer
    static std::atomic<int> cameraPauseMs;      // pause after each camera picture

    static void reset();
};
