#include "media/AudioInputThread.h"

#include "media/AudioClock.h"
#include "media/AudioInputPlayer.h"
#include "media/CircularBuffer.h"
#include "media/GuestAudioDevice.h"
#include "platform/rtc/MicrophoneRing.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QDebug>

namespace {
constexpr int kClosedGateMs = 10;
constexpr int kNothingRecordedMs = 1;
} // namespace

AudioInputThread::AudioInputThread(const AudioEnvironment &environment, QObject *parent)
    : QThread(parent)
    , m_environment(environment)
    , m_playerThread(new QThread(this))
    , m_player(new AudioInputPlayer(environment))
{
    qRegisterMetaType<QAudioDeviceInfo>("QAudioDeviceInfo");
    setObjectName(QStringLiteral("AudioInputThread"));
    m_playerThread->setObjectName(QStringLiteral("AudioInputPlayer"));
    m_player->moveToThread(m_playerThread);
    // The recording is stopped and deleted on its own thread as that ends.
    connect(m_playerThread, &QThread::finished, m_player, &QObject::deleteLater);
    m_playerThread->start();
    connect(this, &AudioInputThread::sig_startRecord, m_player, &AudioInputPlayer::onStartPlay,
            Qt::BlockingQueuedConnection);
    connect(this, &AudioInputThread::sig_stopRecord, m_player, &AudioInputPlayer::onStopPlay, Qt::QueuedConnection);
    connect(m_player, &AudioInputPlayer::sig_updateInputDevice, this, &AudioInputThread::sig_updateInputDevice,
            Qt::QueuedConnection);
}

AudioInputThread::~AudioInputThread()
{
    stop();
}

void AudioInputThread::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_running = false;
    // The loop's longest step is one sleep of at most a chunk's length.
    wait();
    m_player->close();
    m_playerThread->quit();
    if (!m_playerThread->wait(kPlayerStopMs)) {
        // Opening a device can hang in the sound server: the thread and its
        // player are left to end (and be deleted) by themselves.
        qWarning() << "microphone: the recording does not stop; left to end by itself";
        m_playerThread->setParent(nullptr);
        connect(m_playerThread, &QThread::finished, m_playerThread, &QObject::deleteLater);
        waitAtExit(m_playerThread);
    }
}

namespace {
QMutex leftPlayersLock;
QList<QPointer<QThread>> leftPlayers;

// Qt Multimedia's own objects are gone once the program's statics are: a
// player still inside it then would crash the program's end.
void waitForLeftPlayers()
{
    QList<QPointer<QThread>> threads;
    {
        QMutexLocker lock(&leftPlayersLock);
        threads.swap(leftPlayers);
    }
    for (const QPointer<QThread> &thread : threads) {
        if (thread && !thread->wait(AudioInputThread::kLeftPlayerExitWaitMs))
            qWarning() << "microphone: a recording still hangs at the end";
    }
}
} // namespace

void AudioInputThread::waitAtExit(QThread *playerThread)
{
    QMutexLocker lock(&leftPlayersLock);
    if (leftPlayers.isEmpty() && !QCoreApplication::closingDown())
        qAddPostRoutine(waitForLeftPlayers);
    leftPlayers.append(playerThread);
}

void AudioInputThread::requestRecording()
{
    m_player->requestStart();
}

void AudioInputThread::run()
{
    const QByteArray silence(kSilenceBytes, '\0');
    QByteArray buffer(kReadBytes, '\0');
    AudioClock &clock = *m_environment.clock;
    while (m_running) {
        GuestAudioDevice *device = m_player->device();
        if (!m_gate) {
            // What the recording made meanwhile is never sent.
            if (device)
                device->ring()->clear();
            clock.sleepMs(kClosedGateMs);
            continue;
        }
        const bool capturing = device && m_player->isCapturing();
        // Silence would say a microphone is there and quiet: with none to
        // record the phone hears nothing, and can tell its user why.
        if (!capturing && m_player->foundNoMicrophone()) {
            clock.sleepMs(kSilenceMs);
            continue;
        }
        const char *chunk = silence.constData();
        int length = kSilenceBytes;
        int durationMs = kSilenceMs;
        if (capturing) {
            length = device->ring()->read(buffer.data(), kReadBytes);
            if (length == 0) {
                clock.sleepMs(kNothingRecordedMs);
                continue;
            }
            chunk = buffer.constData();
            durationMs = int(qint64(length) * 1000 / MicrophoneRing::kBytesPerSecond);
        }
        const qint64 start = clock.nowMs();
        m_environment.sink(chunk, length);
        if (clock.nowMs() - start >= kSlowWriteMs)
            restartRecording();
        const qint64 elapsed = clock.nowMs() - start;
        if (elapsed < durationMs)
            clock.sleepMs(int((durationMs - elapsed) * 0.8));
    }
}

void AudioInputThread::restartRecording()
{
    if (GuestAudioDevice *device = m_player->device())
        device->ring()->clear();
    emit sig_stopRecord();
    // Queued: this thread must not wait on a recording that is held up too.
    m_player->requestStart();
}
