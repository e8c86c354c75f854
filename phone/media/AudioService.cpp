#include "media/AudioService.h"

#include "bus/MessageCenter.h"
#include "media/AudioDeviceProvider.h"
#include "media/AudioInputPlayer.h"
#include "media/AudioInputThread.h"
#include "media/AudioRecordManager.h"
#include "util/OwnerThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>

#include <memory>
#include <utility>

namespace {
// How often a watch waiting for the GUI thread looks whether it is to end.
constexpr int kHandOverSliceMs = 50;

AudioService *theAudioService = nullptr;

// The process's service outlives the application object: its threads end
// while the audio plugins they use are still there.
void stopTheAudioService()
{
    theAudioService->stopService();
}
} // namespace

AudioService *AudioService::instance()
{
    static AudioService *service = [] {
        AudioRecordManager::instance()->enable();
        theAudioService = new AudioService(AudioEnvironment::system());
        // Its watch hands what it finds to the object's thread, the GUI thread.
        OwnerThread::moveToGuiThread(theAudioService);
        qAddPostRoutine(stopTheAudioService);
        return theAudioService;
    }();
    return service;
}

AudioService::AudioService(const AudioEnvironment &environment, QObject *parent)
    : QThread(parent)
    , m_environment(environment)
{
    qRegisterMetaType<QAudioDeviceInfo>("QAudioDeviceInfo");
    setObjectName(QStringLiteral("AudioService"));
    connect(this, &AudioService::sig_restartInputRecord, this, &AudioService::restartInputRecord);
    connect(this, &AudioService::sig_changeDefaultMic, this, &AudioService::changeDefaultMic);
}

AudioService::~AudioService()
{
    stopService();
}

void AudioService::setMicrophoneOpen(bool open)
{
    if (open && m_environment.sinkProblem) {
        const QString problem = m_environment.sinkProblem();
        if (!problem.isEmpty())
            emit microphoneUnavailable(problem);
    }
    QMutexLocker lock(&m_mutex);
    if (!m_pushThread)
        return;
    m_pushThread->setGate(open);
    // A microphone opened while nothing records: the device, or the sound
    // server, may be there by now.
    if (open && !m_pushThread->player()->isCapturing() && m_running)
        m_pushThread->requestRecording();
}

AudioInputThread *AudioService::pushThread() const
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    QMutexLocker lock(&m_mutex);
    return m_pushThread;
}

AudioInputThread *AudioService::makePushThread()
{
    auto *thread = new AudioInputThread(m_environment);
    connect(thread, &AudioInputThread::sig_updateInputDevice, this, &AudioService::onUpdateInputDevice);
    return thread;
}

void AudioService::restartService()
{
    if (isRunning())
        stopService();
    AudioInputThread *push;
    {
        QMutexLocker lock(&m_mutex);
        // A fresh start looks at the default device anew, also after a stop.
        m_deviceInUse = QAudioDeviceInfo();
        m_enabled = true;
        m_running = true;
        if (!m_pushThread)
            m_pushThread = makePushThread();
        push = m_pushThread;
    }
    if (!push->isRunning())
        push->start();
    start();
}

void AudioService::stopService()
{
    AudioInputThread *push;
    {
        QMutexLocker lock(&m_mutex);
        m_running = false;
        ++m_generation;
        m_deviceInUse = QAudioDeviceInfo();
        m_enabled = false;
        push = std::exchange(m_pushThread, nullptr);
        m_wake.wakeAll();
    }
    // The watch wakes at once: its waits look at the running flag.
    wait();
    if (push) {
        push->disconnect(this);
        push->stop();
        delete push;
    }
}

void AudioService::onUpdateInputDevice(const QAudioDeviceInfo &info, bool bEnable)
{
    QMutexLocker lock(&m_mutex);
    m_deviceInUse = info;
    m_enabled = bEnable;
}

void AudioService::restartInputRecord()
{
    auto *fresh = makePushThread();
    AudioInputThread *old;
    {
        QMutexLocker lock(&m_mutex);
        old = m_pushThread;
        // A new headset keeps an open microphone open.
        fresh->setGate(old && old->isGateOpen());
        m_pushThread = fresh;
    }
    if (old) {
        old->disconnect(this);
        old->stop();
        delete old;
    }
    // Not waited for: opening a device can hang in the sound server, and the
    // window must go on meanwhile.
    fresh->requestRecording();
    if (!fresh->isRunning())
        fresh->start();
}

void AudioService::changeDefaultMic()
{
    DEVOD_ASSERT_GUI_THREAD();
    MessageCenter::defaultCenter()->postModuleMessage("CHANGE_DEFAULT_MIC", nullptr);
}

void AudioService::retryOpenMicrophone(const QAudioDeviceInfo &defaultDevice)
{
    if (defaultDevice.isNull())
        return;
    QMutexLocker lock(&m_mutex);
    AudioInputThread *push = m_pushThread;
    if (push && push->isGateOpen() && !push->player()->isCapturing())
        push->requestRecording();
}

bool AudioService::isCurrent(quint64 generation) const
{
    QMutexLocker lock(&m_mutex);
    return m_running && m_generation == generation;
}

bool AudioService::emitOnServiceThread(void (AudioService::*signal)(), quint64 generation)
{
    auto done = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        this,
        [this, signal, generation, done] {
            // A watch that was stopped meanwhile has nothing more to say.
            if (isCurrent(generation))
                emit(this->*signal)();
            done->release();
        },
        Qt::QueuedConnection);
    // The GUI thread may itself be waiting for this thread to end.
    while (!done->tryAcquire(1, kHandOverSliceMs)) {
        if (!isCurrent(generation))
            return false;
    }
    return isCurrent(generation);
}

bool AudioService::pause(int ms, quint64 generation)
{
    const QDeadlineTimer deadline(ms);
    QMutexLocker lock(&m_mutex);
    while (m_running && m_generation == generation) {
        if (!m_wake.wait(&m_mutex, deadline))
            break;
    }
    return m_running && m_generation == generation;
}

void AudioService::run()
{
    quint64 generation;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_running)
            return;
        generation = m_generation;
    }
    AudioDeviceProvider &devices = *m_environment.devices;
    m_devicesPresent = devices.inputDeviceCount() > 0;
    do {
        const QAudioDeviceInfo defaultDevice = devices.defaultInputDevice();
        const int count = devices.inputDeviceCount();
        if (!m_devicesPresent) {
            if (count != m_deviceCount) {
                m_deviceCount = count;
                if (!emitOnServiceThread(&AudioService::sig_changeDefaultMic, generation))
                    return;
            }
        } else {
            bool changed;
            {
                QMutexLocker lock(&m_mutex);
                changed = m_deviceInUse != defaultDevice && m_enabled;
            }
            if (changed || count != m_deviceCount) {
                m_deviceCount = count;
                if (!emitOnServiceThread(&AudioService::sig_changeDefaultMic, generation))
                    return;
            }
            if (changed) {
                {
                    QMutexLocker lock(&m_mutex);
                    m_deviceInUse = QAudioDeviceInfo();
                }
                if (!emitOnServiceThread(&AudioService::sig_restartInputRecord, generation))
                    return;
                continue;
            }
        }
        retryOpenMicrophone(defaultDevice);
    } while (pause(m_environment.watchIntervalMs, generation));
}
