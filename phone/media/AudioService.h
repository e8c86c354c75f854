#pragma once

#include "media/AudioEnvironment.h"

#include <QAudioDeviceInfo>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

class AudioInputThread;

// The desktop microphone forwarding: a watch loop on this thread follows the
// default input device and has the push thread replaced when it changes; the
// push thread moves the recording into the ring while the phone's microphone
// is open. The object and its slots belong to the GUI thread;
// setMicrophoneOpen may be called from any thread.
class AudioService : public QThread
{
    Q_OBJECT
public:
    // The phone window's, over the system's devices and the process's ring.
    static AudioService *instance();

    explicit AudioService(const AudioEnvironment &environment, QObject *parent = nullptr);
    ~AudioService() override;

    // Opens or closes the gate of the current push thread; nothing without
    // one. An opening the sound cannot follow is told with microphoneUnavailable.
    void setMicrophoneOpen(bool open);
    // Ends the watch and the push thread; restartService starts them again.
    void stopService();

    // GUI thread; null when none.
    AudioInputThread *pushThread() const;

    // (Re)starts the watch loop and a push thread.
    Q_INVOKABLE void restartService();

signals:
    void sig_restartInputRecord();
    void sig_changeDefaultMic();
    // The phone opened its microphone, but the sound cannot reach it: why.
    void microphoneUnavailable(const QString &reason);

public slots:
    void onUpdateInputDevice(const QAudioDeviceInfo &info, bool bEnable);
    void restartInputRecord();
    void changeDefaultMic();

protected:
    void run() override;

private:
    AudioInputThread *makePushThread();
    // Watch thread: has the signal emitted on the GUI thread and waits for its
    // slots; false once the watch is to end.
    bool emitOnServiceThread(void (AudioService::*signal)(), quint64 generation);
    // Watch thread: false once the watch is to end.
    bool pause(int ms, quint64 generation);
    // Watch thread: the phone's microphone is open and nothing records it (no
    // device, or no sound server, when it was opened): the recording is tried
    // again, so that what appeared since is picked up.
    void retryOpenMicrophone(const QAudioDeviceInfo &defaultDevice);
    bool isCurrent(quint64 generation) const;

    const AudioEnvironment m_environment;

    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    // Guarded by m_mutex.
    bool m_running = false;
    quint64 m_generation = 0;
    AudioInputThread *m_pushThread = nullptr;
    QAudioDeviceInfo m_deviceInUse;
    bool m_enabled = true;

    // The watch thread's own.
    int m_deviceCount = 0;
    bool m_devicesPresent = false;
};
