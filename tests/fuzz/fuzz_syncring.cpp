// The input-sync ring under a hostile writer: a segment of the ring's name,
// of any size and with any header and bytes, made by another process before
// the console and the phone window open it.
#include "FuzzSupport.h"

#include "channels/SharedCyclicInputSyncBuffer.h"
#include "windowlink/SynchronizerWorkerThread.h"
#include "windowlink/WindowLinkRequestStream.h"

#include <QCoreApplication>
#include <QSharedMemory>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    FuzzSupport::ensureApplication();
    // Bit 0 of the first byte: a segment of the next two bytes' size instead
    // of the ring's own.
    const int segmentSize = data[0] & 1 ? qMax(1, data[1] | data[2] << 8) : int(SharedCyclicInputSyncBuffer::SegmentSize);
    const QByteArray content = FuzzSupport::bytes(data + 3, size - 3);
    const QString id = QStringLiteral("fz%1").arg(QCoreApplication::applicationPid());

    QSharedMemory hostile(SharedCyclicInputSyncBuffer::segmentName(id));
    if (!hostile.create(segmentSize) && !(hostile.attach() && hostile.size() == segmentSize))
        return 0;
    std::memset(hostile.data(), 0, size_t(hostile.size()));

    SharedCyclicInputSyncBuffer console;
    const bool opened = console.open(id);
    if (opened != (segmentSize >= SharedCyclicInputSyncBuffer::SegmentSize))
        FuzzSupport::fail("a segment of the wrong size was opened, or the right one refused");
    console.updateConsumer();
    std::memcpy(hostile.data(), content.constData(), size_t(qMin<qint64>(content.size(), hostile.size())));

    const QByteArray bytes = console.readAll();
    if (bytes.size() > SharedCyclicInputSyncBuffer::RingSize)
        FuzzSupport::fail("read more than the ring holds");
    WindowLinkRequestStream stream = SynchronizerWorkerThread::recordStream();
    for (const QString &record : SynchronizerWorkerThread::takeRecords(stream, bytes)) {
        QString type;
        QString command;
        SynchronizerWorkerThread::splitRecord(record, type, command);
    }

    SharedCyclicInputSyncBuffer window;
    if (window.startSync(id)) {
        window.write(content);
        console.readAll();
    }
    return 0;
}
