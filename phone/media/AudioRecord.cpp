#include "media/AudioRecord.h"

#include "platform/PrivateSharedMemory.h"
#include "platform/rtc/MicrophoneRing.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <signal.h>
#include <unistd.h>

AudioRecord::AudioRecord(QObject *parent)
    : QObject(parent)
{
}

AudioRecord::~AudioRecord()
{
    detach();
}

bool AudioRecord::open(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_header = m_ringStart = m_ringEnd = nullptr;
    if (!m_segment)
        m_segment = std::make_unique<PrivateSharedMemory>();
    m_segment->detach();
    m_segment->setKey(key);
    m_problem.clear();
    bool made = false;
    // A segment of this user's left behind by an earlier process with this id is taken over.
    if (!m_segment->makeOrJoin(MicrophoneRing::kSegmentBytes, &made)) {
        m_problem = m_segment->errorString();
        if (m_segment->error() == QSharedMemory::PermissionDenied)
            qWarning().noquote() << "microphone ring refused:" << m_segment->errorString();
        else
            qWarning().noquote() << "microphone ring unavailable:" << m_segment->errorString();
        return false;
    }
    if (m_segment->size() < MicrophoneRing::kSegmentBytes) {
        m_problem = QStringLiteral("the ring %1 has %2 bytes, not %3")
                        .arg(key)
                        .arg(m_segment->size())
                        .arg(MicrophoneRing::kSegmentBytes);
        qWarning() << "microphone ring" << key << "is too small:" << m_segment->size();
        m_segment->detach();
        return false;
    }
    m_header = static_cast<char *>(m_segment->data());
    // A new segment comes zeroed, and the video library of this process may
    // already have attached to it and said it reads: clearing it would undo
    // that for good. A leftover's state is cleared while nobody else holds
    // it, under the lock the reader takes to say it reads.
    if (!made) {
        if (!m_segment->lock()) {
            m_problem = m_segment->errorString();
            qWarning().noquote() << "microphone ring refused:" << m_segment->errorString();
            m_segment->detach();
            m_header = nullptr;
            return false;
        }
        if (m_segment->attachments() == 1)
            std::memset(m_header, 0, size_t(MicrophoneRing::kSegmentBytes));
        m_segment->unlock();
    }
    m_ringStart = m_header + MicrophoneRing::kHeaderBytes;
    m_ringEnd = m_header + MicrophoneRing::kSegmentBytes;
    return true;
}

int AudioRecord::removeLeftovers(const char *projectWord)
{
    // key shmid perms size cpid lpid nattch uid ...
    QFile table(QStringLiteral("/proc/sysvipc/shm"));
    if (!table.open(QIODevice::ReadOnly))
        return 0;
    // A file of /proc has no size: read to its end.
    const QList<QByteArray> lines = table.readAll().split('\n');
    int removed = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() < 8 || fields.at(3).toLongLong() != MicrophoneRing::kSegmentBytes
            || fields.at(6).toInt() != 0 || fields.at(7).toUInt() != getuid())
            continue;
        const qint64 creator = fields.at(4).toLongLong();
        if (creator <= 0 || ::kill(pid_t(creator), 0) == 0 || errno != ESRCH)
            continue;
        // Its key names the process that made it; the last to let go removes it.
        const QString key = MicrophoneRing::key(projectWord, creator);
        PrivateSharedMemory leftover(key);
        if (leftover.attach(QSharedMemory::ReadOnly)) {
            leftover.detach();
            ++removed;
        }
    }
    return removed;
}

void AudioRecord::detach()
{
    QMutexLocker lock(&m_mutex);
    m_header = m_ringStart = m_ringEnd = nullptr;
    if (!m_segment || !m_segment->isAttached())
        return;
    // The reader may still hold the ring (the video library lets go only when
    // it is stopped, which a closing window may never reach): the ring is the
    // writer's, and goes with the last to let go of it, whoever that is.
    m_segment->remove();
    m_segment->detach();
}

bool AudioRecord::isAttached() const
{
    QMutexLocker lock(&m_mutex);
    return m_header != nullptr;
}

QString AudioRecord::problem() const
{
    QMutexLocker lock(&m_mutex);
    return m_problem;
}

void AudioRecord::write(const char *data, int len)
{
    if (!m_enabled || len <= 0)
        return;
    QMutexLocker lock(&m_mutex);
    writeLocked(data, len);
}

void AudioRecord::onCopyAudioData(const char *data, int len)
{
    write(data, len);
}

void AudioRecord::writeLocked(const char *data, int len)
{
    using namespace MicrophoneRing;
    if (!m_header || load(m_header, kReadyOffset) == 0)
        return;
    const qint32 w = load(m_header, kWriteOffset);
    const qint32 r = load(m_header, kReadOffset);
    // The offsets live where another process writes: never follow one out of the ring.
    if (!validOffset(w) || !validOffset(r)) {
        qDebug() << "microphone ring offsets out of range:" << w << r;
        return;
    }
    // The newest bytes that fit are kept.
    const int k = qMin(len, room(r, w));
    if (k <= 0)
        return;
    const char *newest = data + (len - k);
    const int first = qMin(k, kRingBytes - w);
    std::memcpy(m_ringStart + w, newest, size_t(first));
    std::memcpy(m_ringStart, newest + first, size_t(k - first));
    store(m_header, kWriteOffset, (w + k) % kRingBytes);
}
