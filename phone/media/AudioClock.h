#pragma once

#include <QtGlobal>

#include <memory>

// The push thread's time: a millisecond tick and its sleeps. Tests hand in a
// clock whose sleeps only move the tick.
class AudioClock
{
public:
    virtual ~AudioClock();
    virtual qint64 nowMs() = 0;
    virtual void sleepMs(int ms) = 0;

    static std::shared_ptr<AudioClock> system();
};
