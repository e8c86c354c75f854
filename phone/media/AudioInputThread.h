#pragma once

#include "media/AudioEnvironment.h"

#include <QAudioDeviceInfo>
#include <QThread>

#include <atomic>

class AudioInputPlayer;

// The push thread: while the phone's microphone is open (the gate), moves the
// recording, or silence while none runs yet, to the sink at about the pace it
// is heard; nothing once the player found no microphone to record. Owns the player and its thread. Made and stopped on the GUI
// thread; the gate may be set from any thread.
class AudioInputThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int kSilenceBytes = 8820;
    static constexpr int kSilenceMs = 50;
    static constexpr int kReadBytes = 4096;
    static constexpr int kSlowWriteMs = 3000;
    static constexpr int kPlayerStopMs = 300;
    // How long the program's end waits for a recording that was let go.
    static constexpr int kLeftPlayerExitWaitMs = 5000;

    explicit AudioInputThread(const AudioEnvironment &environment, QObject *parent = nullptr);
    ~AudioInputThread() override;

    void setGate(bool open) { m_gate = open; }
    bool isGateOpen() const { return m_gate; }
    // Ends the push loop, then the player's thread. A player held up in the
    // sound server is not waited for beyond kPlayerStopMs: it is let go and
    // ends on its own.
    void stop();
    // Has the player start recording, without waiting for it; nothing while
    // a start is already on its way.
    void requestRecording();

    AudioInputPlayer *player() const { return m_player; }

signals:
    void sig_startRecord();
    void sig_stopRecord();
    void sig_updateInputDevice(const QAudioDeviceInfo &info, bool bEnable);

protected:
    void run() override;

private:
    static void waitAtExit(QThread *playerThread);

    void restartRecording();

    const AudioEnvironment m_environment;
    // Set from the start, so that a stop before the thread runs holds.
    std::atomic<bool> m_running{true};
    std::atomic<bool> m_gate{false};
    bool m_stopped = false;
    QThread *m_playerThread;
    AudioInputPlayer *m_player;
};
