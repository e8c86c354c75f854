#include "windowlink/SynchronizerWorkerThread.h"

#include "channels/SharedCyclicInputSyncBuffer.h"
#include "windowlink/WindowLinkRequestStream.h"

#include <QDebug>

namespace {
const QString separator = QStringLiteral("--");
// One ring read may hold up to the whole ring; fed in pieces, the records it
// completes are taken out before they add up to the stream's cap.
constexpr int feedPiece = 64 * 1024;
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

WindowLinkRequestStream SynchronizerWorkerThread::recordStream()
{
    return WindowLinkRequestStream(QStringLiteral("synccmd\n"));
}

QStringList SynchronizerWorkerThread::takeRecords(WindowLinkRequestStream &stream, const QByteArray &bytes)
{
    QStringList records;
    for (int at = 0; at < bytes.size(); at += feedPiece) {
        if (!stream.feed(bytes.mid(at, feedPiece)))
            qWarning() << "input synchroniser: a record longer than" << WindowLinkRequestStream::MaxHeldBytes
                       << "bytes is dropped";
        while (stream.hasRequest())
            records << stream.takeRequest();
    }
    return records;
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
    WindowLinkRequestStream stream = recordStream();
    m_buffer->updateConsumer();
    m_running = true;
    // A stop that came between the check above and here must still end the loop.
    while (m_running && !m_stopRequested) {
        if (m_buffer->isRunning()) {
            const QByteArray bytes = m_buffer->readAll();
            if (!bytes.isEmpty()) {
                for (const QString &record : takeRecords(stream, bytes))
                    parseRecord(record);
            }
            QThread::msleep(activePollMs);
        } else {
            QThread::msleep(idlePollMs);
        }
    }
    m_buffer->close();
}
