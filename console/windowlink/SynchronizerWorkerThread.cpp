#include "windowlink/SynchronizerWorkerThread.h"

#include "channels/SharedCyclicInputSyncBuffer.h"
#include "windowlink/WindowLinkProtocol.h"

namespace {
const QString recordEnd = QStringLiteral("synccmd\n");
const QString separator = QStringLiteral("--");
} // namespace

SynchronizerWorkerThread::SynchronizerWorkerThread(const QString &name, QObject *parent)
    : QThread(parent)
    , m_buffer(new SharedCyclicInputSyncBuffer)
    , m_name(name)
{
}

SynchronizerWorkerThread::~SynchronizerWorkerThread()
{
    stop(0);
    wait();
    delete m_buffer;
}

bool SynchronizerWorkerThread::openBuffer()
{
    return m_buffer->open(m_name);
}

bool SynchronizerWorkerThread::stop(int msecs)
{
    m_stopRequested = true;
    m_running = false;
    // Never terminated: a thread cut off inside the allocator or the ring's
    // read would leave the process with a lock nobody releases. The loop
    // sees the flag within one poll.
    return !isRunning() || wait(msecs);
}

QStringList SynchronizerWorkerThread::takeRecords(QString &pending, const QString &text)
{
    return WindowLinkProtocol::takeMessages(pending, text, recordEnd);
}

bool SynchronizerWorkerThread::splitRecord(const QString &record, QString &type, QString &command)
{
    QStringList pieces = record.split(separator, Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return false;
    type = pieces.takeFirst().trimmed();
    command = pieces.join(separator);
    return !command.isEmpty();
}

bool SynchronizerWorkerThread::parseRecord(const QString &record)
{
    QString type;
    QString command;
    if (!splitRecord(record, type, command))
        return false;
    emit sigSyncCommand(type, command);
    return true;
}

void SynchronizerWorkerThread::run()
{
    if (!m_buffer || m_stopRequested)
        return;
    QString pending;
    m_buffer->updateConsumer();
    m_running = true;
    while (m_running) {
        if (m_buffer->isRunning()) {
            const QByteArray bytes = m_buffer->readAll();
            if (!bytes.isEmpty()) {
                const QStringList records = takeRecords(pending, WindowLinkProtocol::textUpToNul(bytes));
                for (const QString &record : records)
                    parseRecord(record);
            }
            QThread::msleep(activePollMs);
        } else {
            QThread::msleep(idlePollMs);
        }
    }
    m_buffer->close();
}
