/*
 * Supplies one clock shared by the whole process, counting milliseconds from its first use.
 */
#include "media/AudioClock.h"

#include <QElapsedTimer>
#include <QThread>

namespace {
class SteadyAudioClock : public AudioClock
{
public:
    SteadyAudioClock() { m_start.start(); }
    qint64 nowMs() override { return m_start.elapsed(); }
    void sleepMs(int ms) override
    {
        // Cast to unsigned, a sleep of -1 would last about 49 days.
        if (ms > 0)
            QThread::msleep(unsigned(ms));
    }

private:
    QElapsedTimer m_start;
};
} // namespace

AudioClock::~AudioClock() = default;

std::shared_ptr<AudioClock> AudioClock::system()
{
    static const std::shared_ptr<AudioClock> clock = std::make_shared<SteadyAudioClock>();
    return clock;
}
