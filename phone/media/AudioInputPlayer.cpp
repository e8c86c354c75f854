/*
 * Runs one recording at a time: a start ends the previous one, picks device and format, then lets
 * the source write into the guest device. Atomic flags tell other threads how far it got, and each
 * attempt that reaches the device lookup reports its outcome by signal.
 */
#include "media/AudioInputPlayer.h"

#include "media/AudioDeviceProvider.h"
#include "media/AudioSource.h"
#include "media/GuestAudioDevice.h"
#include "media/PcmConverter.h"

#include <QDebug>
#include <QScopeGuard>

AudioInputPlayer::AudioInputPlayer(const AudioEnvironment &environment)
    : m_environment(environment)
{
}

AudioInputPlayer::~AudioInputPlayer()
{
    onStopPlay();
}

bool AudioInputPlayer::requestStart()
{
    // The exchange lets just one of several simultaneous callers queue a start.
    if (m_starting.exchange(true))
        return false;
    QMetaObject::invokeMethod(this, &AudioInputPlayer::onStartPlay, Qt::QueuedConnection);
    return true;
}

void AudioInputPlayer::onStartPlay()
{
    // Set again for starts that arrive by signal and skip requestStart(); the guard below clears
    // it on every return.
    m_starting = true;
    const auto started = qScopeGuard([this] { m_starting = false; });
    if (m_closed)
        return;
    if (!m_device)
        m_device = new GuestAudioDevice(kRingBytes, this);
    onStopPlay();

    const QAudioDeviceInfo input = m_environment.devices->defaultInputDevice();
    if (input.isNull()) {
        m_noMicrophone = true;
        emit sig_updateInputDevice(input, false);
        return;
    }
    QAudioFormat format = PcmConverter::targetFormat();
    if (!input.isFormatSupported(format)) {
        qDebug() << "default format not supported try to use nearest";
        format = input.nearestFormat(format);
    }
    m_recording = m_environment.sources->create(input, format, kRingBytes);
    GuestAudioDevice *device = m_device;
    device->setSourceFormat(m_recording->format());
    device->open(QIODevice::ReadWrite);
    if (!m_recording->start(device)) {
        m_noMicrophone = true;
        emit sig_updateInputDevice(input, false);
        return;
    }
    m_noMicrophone = false;
    // Set only once the recording runs, as other threads take it as leave to read the ring.
    m_capturing = true;
    emit sig_updateInputDevice(input, true);
}

void AudioInputPlayer::onStopPlay()
{
    // Cleared first, so that readers see the capture as over before the ring is emptied.
    m_capturing = false;
    if (m_recording) {
        m_recording->stop();
        m_recording.reset();
    }
    if (GuestAudioDevice *device = m_device) {
        device->close();
        device->clear();
    }
}
