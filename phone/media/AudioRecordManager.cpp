/*
 * Keeps the process's single microphone ring, keyed by its process id. The first use clears
 * leftovers and opens the ring; writes then go straight to the record on the caller's thread.
 */
#include "media/AudioRecordManager.h"

#include "config/DevodGlobals.h"
#include "media/AudioRecord.h"
#include "platform/rtc/MicrophoneRing.h"

#include <QCoreApplication>

#include <atomic>

namespace {
// Lets detachIfMade() see whether a manager exists without creating one, and a ring with it, just
// to let go.
std::atomic<AudioRecordManager *> g_madeManager{nullptr};
} // namespace

AudioRecordManager *AudioRecordManager::instance()
{
    static AudioRecordManager *manager = [] {
        auto *made = new AudioRecordManager;
        g_madeManager = made;
        return made;
    }();
    return manager;
}

void AudioRecordManager::detachIfMade()
{
    if (AudioRecordManager *manager = g_madeManager.load())
        manager->detach();
}

AudioRecordManager::AudioRecordManager()
    : m_record(new AudioRecord)
    , m_key(MicrophoneRing::key(projectName, QCoreApplication::applicationPid()))
{
    m_thread.setObjectName(QStringLiteral("AudioRecord"));
    m_record->moveToThread(&m_thread);
    m_thread.start(QThread::InheritPriority);
    AudioRecord::removeLeftovers(projectName);
    m_record->open(m_key);
}

void AudioRecordManager::enable()
{
    m_record->setEnabled(true);
}

void AudioRecordManager::disable()
{
    m_record->setEnabled(false);
}

void AudioRecordManager::write(const char *data, int len)
{
    m_record->write(data, len);
}

QString AudioRecordManager::ringProblem()
{
    // A ring that failed to open or was detached is tried again here, so a passing problem clears
    // at the next query.
    if (m_record->isAttached() || m_record->open(m_key))
        return QString();
    return m_record->problem();
}

void AudioRecordManager::detach()
{
    m_record->detach();
}
