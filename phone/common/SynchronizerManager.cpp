/*
 * Guards the name and the shared ring with one mutex, so that threads can send while another
 * starts or stops the synchronisation. startSync opens the ring under the current name, send
 * writes records only while it is open and running, and stopSync clears the name and closes it.
 */
#include "common/SynchronizerManager.h"

#include "channels/SharedCyclicInputSyncBuffer.h"

#include <QDebug>

SynchronizerManager *SynchronizerManager::getInstance()
{
    static SynchronizerManager *instance = new SynchronizerManager;
    return instance;
}

SynchronizerManager::SynchronizerManager()
    : m_buffer(new SharedCyclicInputSyncBuffer(this))
{
}

QString SynchronizerManager::name() const
{
    QMutexLocker lock(&m_mutex);
    return m_name;
}

int SynchronizerManager::syncFlag() const
{
    return name().isEmpty() ? 0 : 1;
}

void SynchronizerManager::setName(const QString &uuid)
{
    QMutexLocker lock(&m_mutex);
    m_name = uuid;
}

void SynchronizerManager::startSync(const QString &uuid)
{
    QString problem;
    {
        // The lock ends with this block, before the signal: a directly connected slot that calls
        // name() would otherwise deadlock on the non-recursive mutex.
        QMutexLocker lock(&m_mutex);
        if (!uuid.isEmpty())
            m_name = uuid;
        if (m_buffer->startSync(m_name))
            return;
        problem = m_buffer->getSharedMemoryError();
    }
    qDebug().noquote() << QStringLiteral("SynchronizerManager: cannot open the synchronisation ring: %1").arg(problem);
    emit syncUnavailable(problem);
}

void SynchronizerManager::stopSync()
{
    QMutexLocker lock(&m_mutex);
    m_name.clear();
    m_buffer->stopSync();
    m_buffer->close();
}

// Takes no lock itself; the caller must hold m_mutex.
bool SynchronizerManager::isSyncOpenLocked() const
{
    return m_buffer->isOpen() && m_buffer->isRunning();
}

bool SynchronizerManager::isSyncOpen() const
{
    QMutexLocker lock(&m_mutex);
    return isSyncOpenLocked();
}

QByteArray SynchronizerManager::record(int type, const QByteArray &payload)
{
    // Indexed by RecordType, so both must keep the same order. HostCmd with "ls" gives
    // "HOSTCMD--ls\nsynccmd\n".
    static const char *const words[] = {"VINPUT",   "CLIPBOARD", "CLIPBOARDSINGLE", "HOSTCMD",
                                        "GUESTCMD", "OPENAPP",   "CLOSEAPP",        "VOLUMECHANGE"};
    if (type < VInput || type > VolumeChange)
        return QByteArray();
    const int end = payload.indexOf('\0');
    QByteArray out = QByteArray(words[type]) + "--" + (end < 0 ? payload : payload.left(end));
    if (!out.endsWith('\n'))
        out += '\n';
    return out + "synccmd\n";
}

bool SynchronizerManager::send(int type, const QByteArray &payload)
{
    QMutexLocker lock(&m_mutex);
    if (!isSyncOpenLocked())
        return false;
    const QByteArray bytes = record(type, payload);
    if (bytes.isEmpty())
        return false;
    // A partly written record counts as not sent.
    return m_buffer->write(bytes) == bytes.size();
}
