#pragma once

#include <QByteArray>
#include <QMutex>
#include <QThread>

#include <functional>

// Plays the phone's sound on the default output device, on a thread of its
// own. While muted nothing plays and what arrives is dropped.
class RtcSoundPlayer : public QThread
{
public:
    using MuteSource = std::function<bool()>;

    explicit RtcSoundPlayer(MuteSource muted);
    // Stops playing and waits for the thread.
    ~RtcSoundPlayer() override;

    // Any thread: 16-bit stereo PCM at 44100 Hz.
    void play(const QByteArray &pcm);

protected:
    void run() override;

private:
    const MuteSource m_muted;
    QMutex m_mutex;
    QByteArray m_pending;
};
