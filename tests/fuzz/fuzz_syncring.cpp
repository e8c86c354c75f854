// The input-sync ring under a hostile writer: a segment of the ring's name,
// with any header and bytes, written by another process while the console
// reads the ring and the phone window writes it. One segment, one reader and
// one writer serve the whole run; each input starts from a clean ring.
// Bit 0 of the first byte: a segment too small for the ring instead (its size
// picked from a table by the second byte), which the reader must refuse.
#include "FuzzSupport.h"

#include "channels/SharedCyclicInputSyncBuffer.h"
#include "windowlink/SynchronizerWorkerThread.h"
#include "windowlink/WindowLinkRequestStream.h"

#include <QCoreApplication>
#include <QHash>
#include <QSharedMemory>

#include <cstring>
#include <memory>

namespace {

using Ring = SharedCyclicInputSyncBuffer;

// Sizes around the header and the ring that a stale or hostile segment may have.
const int kSmallSegmentSizes[] = { 1, int(Ring::HeaderSize) - 1, int(Ring::HeaderSize), int(Ring::HeaderSize) + 1,
                                   64, 4096, int(Ring::SegmentSize) - 1 };

struct SyncRingRun
{
    QString id = QStringLiteral("fz%1").arg(QCoreApplication::applicationPid());
    QSharedMemory hostile { Ring::segmentName(id) };
    Ring console;
    Ring window;
    bool ready = false;
    // What the last input wrote: the segment's first bytes, and one stretch
    // of the ring (it may wrap).
    qint64 dirtyPrefix = 0;
    qint64 dirtyRingAt = 0;
    qint64 dirtyRingLength = 0;
    QHash<int, std::shared_ptr<QSharedMemory>> small;

    SyncRingRun()
    {
        // One a crashed run of the same process id left is taken over.
        if (!hostile.create(int(Ring::SegmentSize)) && !(hostile.attach() && hostile.size() == Ring::SegmentSize))
            return;
        std::memset(hostile.data(), 0, size_t(hostile.size()));
        ready = console.open(id) && window.startSync(id);
    }

    char *segment() { return static_cast<char *>(hostile.data()); }

    void clean()
    {
        std::memset(segment(), 0, size_t(dirtyPrefix));
        char *ring = segment() + Ring::HeaderSize;
        const qint64 first = qMin(dirtyRingLength, Ring::RingSize - dirtyRingAt);
        std::memset(ring + dirtyRingAt, 0, size_t(first));
        std::memset(ring, 0, size_t(dirtyRingLength - first));
        std::memset(segment(), 0, size_t(Ring::HeaderSize));
        dirtyPrefix = dirtyRingAt = dirtyRingLength = 0;
    }
};

SyncRingRun &syncRingRun()
{
    static SyncRingRun run;
    return run;
}

void readRecords(Ring &console)
{
    const QByteArray bytes = console.readAll();
    if (bytes.size() > Ring::RingSize)
        FuzzSupport::fail("read more than the ring holds");
    WindowLinkRequestStream stream = SynchronizerWorkerThread::recordStream();
    for (const QString &record : SynchronizerWorkerThread::takeRecords(stream, bytes)) {
        QString type;
        QString command;
        SynchronizerWorkerThread::splitRecord(record, type, command);
    }
}

void refuseSmallSegment(SyncRingRun &run, int size, const QByteArray &content)
{
    const QString id = QStringLiteral("%1s%2").arg(run.id).arg(size);
    std::shared_ptr<QSharedMemory> &made = run.small[size];
    if (!made) {
        made = std::make_shared<QSharedMemory>(Ring::segmentName(id));
        if (!made->create(size) && !made->attach())
            return;
    }
    if (!made->isAttached())
        return;
    std::memcpy(made->data(), content.constData(), size_t(qMin<qint64>(content.size(), made->size())));
    Ring reader;
    if (reader.open(id) && made->size() < Ring::SegmentSize)
        FuzzSupport::fail("a segment too small for the ring was opened");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    FuzzSupport::ensureApplication();
    SyncRingRun &run = syncRingRun();
    if (!run.ready)
        FuzzSupport::fail("the ring's segment could not be made or opened");
    const QByteArray content = FuzzSupport::bytes(data + 2, size - 2);
    if (data[0] & 1) {
        const int count = int(sizeof kSmallSegmentSizes / sizeof kSmallSegmentSizes[0]);
        refuseSmallSegment(run, kSmallSegmentSizes[data[1] % count], content);
        return 0;
    }

    run.clean();
    run.console.updateConsumer();
    const qint64 prefix = qMin<qint64>(content.size(), Ring::SegmentSize);
    std::memcpy(run.segment(), content.constData(), size_t(prefix));
    run.dirtyPrefix = prefix;
    readRecords(run.console);

    // The window writes its lines where the hostile header says the ring is.
    run.window.startSync(run.id);
    const qint64 at = run.window.writeOffset();
    if (run.window.write(content) == content.size()) {
        run.dirtyRingAt = at;
        run.dirtyRingLength = content.size();
    }
    readRecords(run.console);
    return 0;
}
