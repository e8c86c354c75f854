// The input-sync ring under a hostile writer: a segment of the ring's name
// whose header and bytes another process writes while the console reads the
// ring and the phone window writes it. One segment, one reader and one writer
// serve the whole run; each input starts from a clean ring and dirties only
// what it writes.
// Bit 0 of the first byte: a segment too small for the ring instead (its size
// picked from a table by the second byte), which the reader must refuse.
// Otherwise bytes 1-3 place the reader anywhere in the ring and bytes 4-5 how
// far the hostile write offset runs ahead of it, at most as far as the input
// has bytes (beyond them the ring holds zeros: more of them adds nothing but
// time); then the hostile header and the bytes it wrote at the reader's place.
#include "FuzzSupport.h"

#include "channels/SharedCyclicInputSyncBuffer.h"
#include "platform/PrivateSharedMemory.h"
#include "windowlink/SynchronizerWorkerThread.h"
#include "windowlink/WindowLinkRequestStream.h"

#include <QCoreApplication>
#include <QHash>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Ring = SharedCyclicInputSyncBuffer;

// Sizes around the header and the ring that a stale or hostile segment may have.
const int kSmallSegmentSizes[] = { 1, int(Ring::HeaderSize) - 1, int(Ring::HeaderSize), int(Ring::HeaderSize) + 1,
                                   64, 4096, int(Ring::SegmentSize) - 1 };

struct SyncRingRun
{
    QString id = QStringLiteral("fz%1").arg(QCoreApplication::applicationPid());
    PrivateSharedMemory hostile { Ring::segmentName(id) };
    Ring console;
    Ring window;
    bool ready = false;
    // Stretches of the ring the last input wrote (each may wrap).
    std::vector<std::pair<qint64, qint64>> dirty;
    QHash<int, std::shared_ptr<PrivateSharedMemory>> small;

    SyncRingRun()
    {
        // One a crashed run of the same process id left is taken over.
        if (!hostile.create(int(Ring::SegmentSize)) && !(hostile.attach() && hostile.size() == Ring::SegmentSize))
            return;
        std::memset(hostile.data(), 0, size_t(hostile.size()));
        ready = console.open(id) && window.startSync(id);
    }

    char *header() { return static_cast<char *>(hostile.data()); }
    char *ring() { return header() + Ring::HeaderSize; }

    // Writes bytes into the ring at a place, wrapping, and remembers them.
    void put(qint64 at, const QByteArray &bytes)
    {
        const qint64 first = qMin<qint64>(bytes.size(), Ring::RingSize - at);
        std::memcpy(ring() + at, bytes.constData(), size_t(first));
        std::memcpy(ring(), bytes.constData() + first, size_t(bytes.size() - first));
        dirty.emplace_back(at, bytes.size());
    }

    void setWriteOffset(qint64 offset) { qToLittleEndian(quint32(offset), header() + Ring::WriteOffsetOffset); }

    void clean()
    {
        for (const auto &stretch : dirty) {
            const qint64 first = qMin(stretch.second, Ring::RingSize - stretch.first);
            std::memset(ring() + stretch.first, 0, size_t(first));
            std::memset(ring(), 0, size_t(stretch.second - first));
        }
        dirty.clear();
        std::memset(header(), 0, size_t(Ring::HeaderSize));
    }
};

SyncRingRun &syncRingRun()
{
    static SyncRingRun run;
    return run;
}

void readRecords(Ring &console, qint64 atMost)
{
    const QByteArray bytes = console.readAll();
    if (bytes.size() > atMost)
        FuzzSupport::fail("read more than the writer wrote");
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
    std::shared_ptr<PrivateSharedMemory> &made = run.small[size];
    if (!made) {
        made = std::make_shared<PrivateSharedMemory>(Ring::segmentName(id));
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
    if (size < 6)
        return 0;
    FuzzSupport::ensureApplication();
    SyncRingRun &run = syncRingRun();
    if (!run.ready)
        FuzzSupport::fail("the ring's segment could not be made or opened");
    if (data[0] & 1) {
        const int count = int(sizeof kSmallSegmentSizes / sizeof kSmallSegmentSizes[0]);
        refuseSmallSegment(run, kSmallSegmentSizes[data[1] % count], FuzzSupport::bytes(data + 2, size - 2));
        return 0;
    }
    const qint64 readerAt = qint64(data[1] | data[2] << 8 | data[3] << 16) % Ring::RingSize;
    const QByteArray header = FuzzSupport::bytes(data + 6, qMin<size_t>(size - 6, size_t(Ring::HeaderSize)));
    // Never more than the ring holds, whatever -max_len allows.
    const QByteArray written = size > 6 + size_t(Ring::HeaderSize)
        ? FuzzSupport::bytes(data + 6 + Ring::HeaderSize,
                             qMin<size_t>(size - 6 - size_t(Ring::HeaderSize), size_t(Ring::RingSize)))
        : QByteArray();
    const qint64 ahead = qint64(data[4] | data[5] << 8) % (written.size() + 1);

    run.clean();
    std::memcpy(run.header(), header.constData(), size_t(header.size()));
    run.setWriteOffset(readerAt);
    run.console.updateConsumer();
    run.put(readerAt, written);
    run.setWriteOffset((readerAt + ahead) % Ring::RingSize);
    readRecords(run.console, ahead);

    // The window writes its lines where the hostile header says the ring is.
    run.window.startSync(run.id);
    const qint64 at = run.window.writeOffset();
    if (run.window.write(written) == written.size())
        run.dirty.emplace_back(at, written.size());
    readRecords(run.console, written.size());
    return 0;
}
