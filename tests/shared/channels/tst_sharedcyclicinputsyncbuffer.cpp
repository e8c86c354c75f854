/*
 * Tests a shared memory ring that carries input bytes from one writer to several readers, in one
 * process and across two. The writer side goes through startSync, write and stopSync. A reader
 * calls open and then updateConsumer, which puts it at the current write position, and from there
 * readAll returns what was written since. The ring's header holds the running state, a leader id
 * and the write offset, while each reader's position is its own. The tests create their segments
 * under a fresh id, in a runtime folder set up by initTestCase, so that state left by one cannot
 * leak into another.
 */
#include "channels/SharedCyclicInputSyncBuffer.h"
#include "IpcPlant.h"
#include "ScopedEnvironment.h"
#include "TestWaits.h"
#include "platform/PrivateSharedMemory.h"

#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <cstring>

#include <unistd.h>

namespace {

constexpr qint64 Ring = SharedCyclicInputSyncBuffer::RingSize;

// Segments outlive a crashed run, so every test takes a name of its own.
QString freshId()
{
    // The result is 14 characters, "ph" and 12 hex digits. The leader id keeps just the first 8 of
    // them, which is why the tests compare it with left(8).
    return QStringLiteral("ph") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

QByteArray filler(qint64 size, char c)
{
    return QByteArray(int(size), c);
}

} // namespace

class TestSharedCyclicInputSyncBuffer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void segmentNameUsesTheProjectName();
    void writerStartsAndStops();
    void readersKeepTheirOwnPositions();
    void wrapAround_data();
    void wrapAround();
    void oversizedAndUnmappedWritesAreRefused();
    void zeroByteEndsItsPiece();
    void secondProcessKeepsTheHeader();
    void tooSmallSegmentIsRefused();
    void segmentOthersReachIsNeverUsed_data();
    void segmentOthersReachIsNeverUsed();

private:
    // The rings' key files: this run's own runtime folder.
    QTemporaryDir m_runtime;
    // Declared after m_runtime and so destroyed before it, while the folder the variable points to
    // still exists.
    ScopedEnvironment m_environment;
};

// Qt Test runs this before the other test functions, so the variable is in place before the first
// ring is opened.
void TestSharedCyclicInputSyncBuffer::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    m_environment.set("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestSharedCyclicInputSyncBuffer::segmentNameUsesTheProjectName()
{
    // Each user's ring is a name of its own, as each user's local sockets are.
    QCOMPARE(SharedCyclicInputSyncBuffer::segmentName(QStringLiteral("phone-01"), 1000),
             QStringLiteral("__RAVADUR_SYNC_CYCLE_MEMORY__phone-01_1000"));
    QCOMPARE(SharedCyclicInputSyncBuffer::segmentName(QStringLiteral("phone-01"), 1001),
             QStringLiteral("__RAVADUR_SYNC_CYCLE_MEMORY__phone-01_1001"));
    QCOMPARE(SharedCyclicInputSyncBuffer::segmentName(QStringLiteral("phone-01")),
             SharedCyclicInputSyncBuffer::segmentName(QStringLiteral("phone-01"), ::geteuid()));
    // Processes that share a ring have to agree on this size, so it is pinned as a number: 2097168
    // is 2 * 1024 * 1024 + 16.
    QCOMPARE(SharedCyclicInputSyncBuffer::SegmentSize, qint64(2097168));
}

void TestSharedCyclicInputSyncBuffer::writerStartsAndStops()
{
    const QString id = freshId();
    SharedCyclicInputSyncBuffer reader;
    // The reader comes first here: opening succeeds with no writer yet, and the header then reads
    // as not running, with a zero leader id and offset 0.
    QVERIFY(reader.open(id));
    QVERIFY(!reader.isRunning());
    QCOMPARE(reader.leaderId(), QByteArray(8, '\0'));
    QCOMPARE(reader.writeOffset(), 0u);

    SharedCyclicInputSyncBuffer writer;
    QVERIFY(writer.startSync(id));
    QVERIFY(reader.isRunning());
    QCOMPARE(reader.leaderId(), id.toLatin1().left(8));
    QCOMPARE(writer.write("abc"), qint64(3));
    QCOMPARE(reader.writeOffset(), 3u);

    writer.stopSync();
    QVERIFY(!writer.isOpen());
    QVERIFY(!reader.isRunning());
    QCOMPARE(reader.leaderId(), QByteArray(8, '\0'));
    // Stopping clears the running state and the leader id but leaves the write offset at 3.
    QCOMPARE(reader.writeOffset(), 3u);
    QCOMPARE(writer.bytesAvailable(), qint64(0));
}

void TestSharedCyclicInputSyncBuffer::readersKeepTheirOwnPositions()
{
    const QString id = freshId();
    SharedCyclicInputSyncBuffer writer;
    QVERIFY(writer.startSync(id));
    // The 50 bytes put early at offset 50. The record then moves the write offset to 150, where
    // late starts, so early sees 100 bytes and late none. The third reader never calls
    // updateConsumer and gets nothing, although the ring holds data.
    QVERIFY(writer.write(filler(50, 'o')) == 50);

    SharedCyclicInputSyncBuffer early, late, unpositioned;
    QVERIFY(early.open(id));
    QVERIFY(late.open(id));
    QVERIFY(unpositioned.open(id));
    early.updateConsumer();

    const QByteArray record = filler(100, 'r');
    QCOMPARE(writer.write(record), qint64(100));
    late.updateConsumer();

    QCOMPARE(early.bytesAvailable(), qint64(100));
    QCOMPARE(early.readAll(), record);
    QCOMPARE(early.readAll(), QByteArray());
    QCOMPARE(late.readAll(), QByteArray());
    QCOMPARE(unpositioned.bytesAvailable(), qint64(0));
    QCOMPARE(unpositioned.readAll(), QByteArray());

    // Both readers now stand at 150, early by reading and late by positioning itself, so both get
    // the same four bytes.
    QCOMPARE(writer.write("next"), qint64(4));
    QCOMPARE(early.readAll(), QByteArray("next"));
    QCOMPARE(late.readAll(), QByteArray("next"));
}

void TestSharedCyclicInputSyncBuffer::wrapAround_data()
{
    QTest::addColumn<qint64>("lead");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<quint32>("offsetAfter");
    QTest::newRow("exactly to the end") << Ring - 10 << qint64(10) << 0u;
    // The offset after a write is (lead + size) modulo Ring: Ring - 10 + 30 leaves 20, with 10
    // bytes before the end and 20 from the start.
    QTest::newRow("across the end") << Ring - 10 << qint64(30) << 20u;
    QTest::newRow("whole ring from the start") << qint64(0) << Ring << 0u;
    QTest::newRow("whole ring from the middle") << qint64(5) << Ring << 5u;
}

void TestSharedCyclicInputSyncBuffer::wrapAround()
{
    QFETCH(qint64, lead);
    QFETCH(qint64, size);
    QFETCH(quint32, offsetAfter);

    const QString id = freshId();
    SharedCyclicInputSyncBuffer writer;
    QVERIFY(writer.startSync(id));
    if (lead > 0)
        QCOMPARE(writer.write(filler(lead, 'x')), lead);

    SharedCyclicInputSyncBuffer reader;
    QVERIFY(reader.open(id));
    // Taken after the lead is written, so that the reader starts at offset lead and the filler
    // does not count as unread.
    reader.updateConsumer();

    QByteArray record(int(size), Qt::Uninitialized);
    // A changing pattern, unlike a filler of one character, shows pieces that were joined in the
    // wrong order.
    for (int i = 0; i < record.size(); ++i)
        record[i] = char('A' + i % 26);
    QCOMPARE(writer.write(record), size);
    QCOMPARE(writer.writeOffset(), offsetAfter);
    if (size == Ring) {
        // A full ring looks empty to a reader at the write position.
        QCOMPARE(reader.readAll(), QByteArray());
        return;
    }
    QCOMPARE(reader.bytesAvailable(), size);
    QCOMPARE(reader.readAll(), record);
    // Shows that reading moved the reader's own position around the end too: after the "across the
    // end" row both sides go on from 20.
    QCOMPARE(writer.write("tail"), qint64(4));
    QCOMPARE(reader.readAll(), QByteArray("tail"));
}

void TestSharedCyclicInputSyncBuffer::oversizedAndUnmappedWritesAreRefused()
{
    const QString id = freshId();
    SharedCyclicInputSyncBuffer writer;
    QVERIFY(writer.startSync(id));
    QCOMPARE(writer.write("12345"), qint64(5));
    QCOMPARE(writer.write(filler(Ring + 1, 'x')), qint64(-1));
    // A refused write leaves the offset at 5, so no part of the oversized record was taken.
    QCOMPARE(writer.writeOffset(), 5u);

    SharedCyclicInputSyncBuffer unmapped;
    // The base class open is called by name to open the device without a segment. On a closed
    // device QIODevice::write would return -1 by itself and the ring's own check would not be
    // reached.
    QVERIFY(unmapped.QIODevice::open(QIODevice::ReadWrite));
    QCOMPARE(unmapped.write("x"), qint64(-1));
}

void TestSharedCyclicInputSyncBuffer::zeroByteEndsItsPiece()
{
    const QString id = freshId();
    SharedCyclicInputSyncBuffer writer;
    QVERIFY(writer.startSync(id));
    SharedCyclicInputSyncBuffer reader;
    QVERIFY(reader.open(id));
    reader.updateConsumer();

    // The explicit length matters, since a plain literal would end at the zero byte. The write
    // still counts 5 bytes and the reader gets 5, but "cd" after the zero arrives as zeros.
    QCOMPARE(writer.write(QByteArray("ab\0cd", 5)), qint64(5));
    QCOMPARE(reader.readAll(), QByteArray("ab\0\0\0", 5));

    // Across the end each piece is cut on its own.
    QVERIFY(writer.write(filler(Ring - 5 - 3, 'x')) > 0);
    reader.updateConsumer();
    // The offset is now Ring - 3, so the pieces are "a\0b" and "cdef". The first loses its "b"
    // after the zero, the second holds no zero and arrives whole.
    QCOMPARE(writer.write(QByteArray("a\0bcdef", 7)), qint64(7));
    QCOMPARE(reader.readAll(), QByteArray("a\0\0cdef", 7));
}

void TestSharedCyclicInputSyncBuffer::secondProcessKeepsTheHeader()
{
    const QString id = freshId();
    SharedCyclicInputSyncBuffer writer;
    QVERIFY(writer.startSync(id));
    QCOMPARE(writer.write("abc"), qint64(3));
    SharedCyclicInputSyncBuffer reader;
    QVERIFY(reader.open(id));
    reader.updateConsumer();

    QProcess peer;
    peer.start(QStringLiteral(TEST_PROGRAMS_DIR "/syncringpeer"), { id, QStringLiteral("from the peer") });
    // A child under the sanitizers on a loaded machine can take many seconds to start.
    QVERIFY(peer.waitForFinished(TestWaits::programShown));
    QCOMPARE(peer.exitCode(), 0);
    // The peer reports the header as it found it. Attaching must not reset it: running, the leader
    // id and offset 3 are still those the writer left.
    QCOMPARE(peer.readAllStandardOutput().trimmed(),
             QByteArray("running=1 leader=") + id.toLatin1().left(8).toHex() + " offset=3");

    QVERIFY(writer.isRunning());
    QCOMPARE(writer.leaderId(), id.toLatin1().left(8));
    // The reader was positioned at 3 before the peer started, so it gets the peer's 13 bytes
    // alone.
    QCOMPARE(reader.readAll(), QByteArray("from the peer"));
}

// A stale segment of the ring's name but too small: neither side may map the
// ring over it, the console's reader nor the phone window's writer.
void TestSharedCyclicInputSyncBuffer::tooSmallSegmentIsRefused()
{
    const QString id = freshId();
    PrivateSharedMemory stale(SharedCyclicInputSyncBuffer::segmentName(id));
    QVERIFY(stale.create(64));
    // A known pattern, so that the comparison at the end shows any byte written into the segment.
    std::memset(stale.data(), 'x', 64);

    SharedCyclicInputSyncBuffer reader;
    QVERIFY(!reader.open(id));
    QCOMPARE(reader.error(), QSharedMemory::InvalidSize);
    QVERIFY(reader.getSharedMemoryError().contains(QStringLiteral("64")));
    // After a failed open the reader can still be used like an open one: it just has nothing to
    // read.
    reader.updateConsumer();
    QCOMPARE(reader.bytesAvailable(), qint64(0));
    QVERIFY(reader.readAll().isEmpty());

    SharedCyclicInputSyncBuffer writer;
    QVERIFY(!writer.startSync(id));
    QCOMPARE(writer.error(), QSharedMemory::InvalidSize);
    QCOMPARE(writer.write("abc"), qint64(-1));
    QCOMPARE(QByteArray(static_cast<const char *>(stale.constData()), 64), QByteArray(64, 'x'));
}

void TestSharedCyclicInputSyncBuffer::segmentOthersReachIsNeverUsed_data()
{
    // Fills the "maker" column that the test fetches, one row for each way of making the planted
    // object.
    IpcPlant::addMakerRows();
}

// Rings planted where another user could guess the input ring would be
// (under the System V key of its key file), and a key file that names a ring
// others reach: the leading window's input would be theirs to read and to
// forge, or stopped. The console's reader and the window's writer share a
// ring of the user's alone all the same; the plants are never written.
void TestSharedCyclicInputSyncBuffer::segmentOthersReachIsNeverUsed()
{
    QFETCH(IpcPlant::Maker, maker);
    if (IpcPlant::needsRoot(maker) && ::geteuid() != 0)
        QSKIP("another user's objects need root");
    const QString id = freshId();
    const QString key = SharedCyclicInputSyncBuffer::segmentName(id);
    IpcPlant squatter;
    // Both plants have the full segment size, so they cannot be turned down merely for being too
    // small, as in the test above.
    QVERIFY(squatter.plantUnderKey(IpcPlant::Kind::Segment, key, maker, int(SharedCyclicInputSyncBuffer::SegmentSize)));
    IpcPlant named;
    QVERIFY(named.plantInKeyFile(key, maker, int(SharedCyclicInputSyncBuffer::SegmentSize)));

    SharedCyclicInputSyncBuffer reader;
    QVERIFY2(reader.open(id), qPrintable(reader.getSharedMemoryError()));
    reader.updateConsumer();
    SharedCyclicInputSyncBuffer writer;
    QVERIFY(writer.startSync(id));
    QVERIFY(reader.isRunning());
    QCOMPARE(writer.write("abc"), qint64(3));
    QCOMPARE(reader.readAll(), QByteArray("abc"));
    // Checked after a successful write and read, so the bytes went through some other segment than
    // the two plants.
    QCOMPARE(squatter.contents(), squatter.planted());
    QCOMPARE(named.contents(), named.planted());
}

// Runs under a QCoreApplication, so no display is needed. The moc include has to follow because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSharedCyclicInputSyncBuffer)
#include "tst_sharedcyclicinputsyncbuffer.moc"
