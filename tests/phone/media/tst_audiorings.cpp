#include "media/AudioRecord.h"
#include "media/CircularBuffer.h"
#include "media/GuestAudioDevice.h"
#include "IpcPlant.h"
#include "ScopedEnvironment.h"
#include "platform/PrivateSharedMemory.h"
#include "platform/SegmentRecord.h"
#include "platform/StaleLeftovers.h"
#include "platform/rtc/MicrophoneRing.h"
#include "TestWaits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

using namespace MicrophoneRing;

// Operations on a ring: "w<text>" writes the text and gives the count
// written, "r<n>" reads up to n bytes and gives them, "d<n>" drops up to n
// and gives the count, "c" clears.
QStringList runRingOps(CircularBuffer &ring, const QStringList &ops)
{
    QStringList results;
    for (const QString &op : ops) {
        const QByteArray arg = op.mid(1).toLatin1();
        if (op.startsWith(QLatin1Char('w'))) {
            results << QString::number(ring.write(arg.constData(), arg.size()));
        } else if (op.startsWith(QLatin1Char('r'))) {
            QByteArray out(arg.toInt(), '\0');
            out.truncate(ring.read(out.data(), out.size()));
            results << QString::fromLatin1(out);
        } else if (op.startsWith(QLatin1Char('d'))) {
            results << QString::number(ring.discard(arg.toInt()));
        } else {
            ring.clear();
            results << QStringLiteral("-");
        }
    }
    return results;
}

QByteArray patternChunk(int size)
{
    QByteArray chunk(size, '\0');
    for (int i = 0; i < size; ++i)
        chunk[i] = char(1 + i % 251);
    return chunk;
}

QString uniqueRingKey()
{
    static int next = 0;
    return QStringLiteral("AudioRingsTest_%1_%2").arg(QCoreApplication::applicationPid()).arg(++next);
}

// The reader's view of a ring that an AudioRecord opened.
class RingReader
{
public:
    explicit RingReader(const QString &key)
        : m_segment(key)
    {
    }
    bool attach() { return m_segment.attach(); }
    char *header() { return static_cast<char *>(m_segment.data()); }
    char *ring() { return header() + kHeaderBytes; }
    qint32 field(int offset) { return load(header(), offset); }
    void set(int offset, qint32 value) { store(header(), offset, value); }

private:
    PrivateSharedMemory m_segment;
};

// A ring a window left behind, attached by nobody: made without the class,
// which removes what it lets go of last.
int plantLeftoverRing(const QString &key, char fill)
{
    SegmentRecord::Record made;
    void *memory = nullptr;
    if (!SegmentRecord::makeObjects(size_t(kSegmentBytes), false, &made, &memory))
        return -1;
    memset(memory, fill, size_t(kSegmentBytes));
    store(memory, kReadyOffset, 1);
    shmdt(memory);
    const QString file = StaleLeftovers::nativeKeyFile(QStringLiteral("qipc_sharedmemory_"), key);
    QFile::remove(file);
    if (!SegmentRecord::publish(QFile::encodeName(file).toStdString(), made)) {
        SegmentRecord::removeObjects(made);
        return -1;
    }
    return made.segment;
}

// Whether a segment made by the process is listed.
bool segmentOfCreatorListed(qint64 creator)
{
    QFile table(QStringLiteral("/proc/sysvipc/shm"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 4 && fields.at(4).toLongLong() == creator)
            return true;
    }
    return false;
}

} // namespace


// The recording's byte ring, and the writer's side of the shared-memory ring
// with the offsets and readiness that the reader sets.
class TestAudioRings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void circularBuffer_data();
    void circularBuffer();
    void recordingNeverWaitsForRoom();
    void ringWrites_data();
    void ringWrites();
    void leftoverSegmentIsTakenOverAndCleared();
    void ringOthersReachIsNeverUsed_data();
    void ringOthersReachIsNeverUsed();
    void segmentGoesWithTheLastToLetGo();
    void ringThatCannotBeHadSaysWhy();
    void ringsOfKilledWindowsAreRemoved();

private:
    // The key files of the rings: this test's own runtime folder.
    QTemporaryDir m_runtime;
    ScopedEnvironment m_environment;
};

void TestAudioRings::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    m_environment.set("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestAudioRings::circularBuffer_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QStringList>("results");

    QTest::newRow("empty request") << 8 << QStringList{"w", "r8"} << QStringList{"0", ""};
    QTest::newRow("fills exactly, then takes nothing")
        << 8 << QStringList{"wabcdefgh", "wi", "r8"} << QStringList{"8", "0", "abcdefgh"};
    QTest::newRow("takes what fits") << 8 << QStringList{"wabcdef", "wghijk", "r20"}
                                     << QStringList{"6", "2", "abcdefgh"};
    QTest::newRow("read more than there is") << 8 << QStringList{"wabc", "r5", "r5"} << QStringList{"3", "abc", ""};
    QTest::newRow("wraps around in order")
        << 8 << QStringList{"wabcdef", "r4", "wghijk", "r8"} << QStringList{"6", "abcd", "5", "efghijk"};
    QTest::newRow("positions wrap exactly at the end")
        << 4 << QStringList{"wabcd", "r4", "wef", "r1", "wghi", "r4"}
        << QStringList{"4", "abcd", "2", "e", "3", "fghi"};
    QTest::newRow("drops the oldest") << 8 << QStringList{"wabcdef", "d2", "d9", "wxyz", "d1", "r8"}
                                      << QStringList{"6", "2", "4", "3", "1", "yz"};
    QTest::newRow("clear forgets everything") << 8 << QStringList{"wabcdef", "r2", "c", "r8", "wxy", "r8"}
                                              << QStringList{"6", "ab", "-", "", "2", "xy"};
}

void TestAudioRings::circularBuffer()
{
    QFETCH(int, capacity);
    QFETCH(QStringList, ops);
    QFETCH(QStringList, results);
    CircularBuffer ring(capacity);
    QCOMPARE(runRingOps(ring, ops), results);
}

void TestAudioRings::recordingNeverWaitsForRoom()
{
    GuestAudioDevice device(8);
    QCOMPARE(device.write("abc", 3), qint64(-1)); // not open
    QVERIFY(device.open(QIODevice::ReadWrite));
    QCOMPARE(device.write("abcdef", 6), qint64(6));
    // A full ring keeps the newest bytes.
    QCOMPARE(device.write("ghijk", 5), qint64(5));
    QCOMPARE(runRingOps(*device.ring(), {"r3", "r8"}), (QStringList{"def", "ghijk"}));
    QCOMPARE(device.write("0123456789xy", 12), qint64(12));
    QCOMPARE(device.bytesAvailable(), qint64(8));
    QCOMPARE(device.readAll(), QByteArray("456789xy"));
}

void TestAudioRings::ringWrites_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("ready");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("chunk");
    // Where the kept bytes (the chunk's newest) land: offset and length of
    // each piece; the write offset after.
    QTest::addColumn<QList<int>>("pieces");
    QTest::addColumn<int>("newW");

    const int nearEnd = kRingBytes - 304;
    QTest::newRow("empty ring") << true << 1 << 0 << 0 << 4096 << QList<int>{0, 4096} << 4096;
    QTest::newRow("across the end") << true << 1 << nearEnd << 3000 << 1000 << QList<int>{nearEnd, 304, 0, 696}
                                    << 696;
    // One byte stays free, so that a full ring never reads as empty.
    QTest::newRow("across the end, oldest dropped")
        << true << 1 << nearEnd << 1000 << 4096 << QList<int>{nearEnd, 304, 0, 999} << 999;
    QTest::newRow("silence chunk, oldest dropped") << true << 1 << 100 << 5000 << 8820 << QList<int>{100, 4899}
                                                   << 4999;
    QTest::newRow("full ring") << true << 1 << 4999 << 5000 << 10 << QList<int>{} << 4999;
    QTest::newRow("reader not ready") << true << 0 << 0 << 0 << 4096 << QList<int>{} << 0;
    QTest::newRow("disabled") << false << 1 << 0 << 0 << 4096 << QList<int>{} << 0;
    QTest::newRow("read offset beyond the ring") << true << 1 << 0 << kRingBytes + 5 << 4096 << QList<int>{} << 0;
    QTest::newRow("negative write offset") << true << 1 << -4 << 0 << 4096 << QList<int>{} << -4;
}

void TestAudioRings::ringWrites()
{
    QFETCH(bool, enabled);
    QFETCH(int, ready);
    QFETCH(int, w);
    QFETCH(int, r);
    QFETCH(int, chunk);
    QFETCH(QList<int>, pieces);
    QFETCH(int, newW);

    const QString key = uniqueRingKey();
    AudioRecord record;
    QVERIFY(record.open(key));
    record.setEnabled(enabled);
    RingReader reader(key);
    QVERIFY(reader.attach());
    reader.set(kReadyOffset, ready);
    reader.set(kWriteOffset, w);
    reader.set(kReadOffset, r);

    const QByteArray bytes = patternChunk(chunk);
    record.write(bytes.constData(), bytes.size());

    QCOMPARE(reader.field(kWriteOffset), newW);
    QCOMPARE(reader.field(kReadOffset), r);
    QCOMPARE(reader.field(kReadyOffset), ready);
    int kept = 0;
    for (int i = 0; i < pieces.size(); i += 2)
        kept += pieces.at(i + 1);
    const QByteArray newest = bytes.right(kept);
    int from = 0;
    for (int i = 0; i < pieces.size(); i += 2) {
        QCOMPARE(QByteArray(reader.ring() + pieces.at(i), pieces.at(i + 1)), newest.mid(from, pieces.at(i + 1)));
        from += pieces.at(i + 1);
    }
    // Nothing lands past the kept bytes.
    if (pieces.isEmpty()) {
        QCOMPARE(QByteArray(reader.ring(), 16), QByteArray(16, '\0'));
    } else {
        const int end = pieces.at(pieces.size() - 2) + pieces.last();
        QCOMPARE(reader.ring()[end % kRingBytes], '\0');
    }
}

void TestAudioRings::leftoverSegmentIsTakenOverAndCleared()
{
    const QString key = uniqueRingKey();
    QVERIFY(plantLeftoverRing(key, char(0xab)) != -1);

    AudioRecord record;
    QVERIFY(record.open(key));
    RingReader leftover(key);
    QVERIFY(leftover.attach());
    const QByteArray zeros(kSegmentBytes, '\0');
    QVERIFY(memcmp(leftover.header(), zeros.constData(), size_t(kSegmentBytes)) == 0);
    // Ready was cleared with the rest: nothing passes until a reader says so.
    record.setEnabled(true);
    record.write("abcd", 4);
    QCOMPARE(leftover.field(kWriteOffset), 0);

    // A leftover the reader of this process holds already and reads: what it
    // said stays, and the sound flows.
    const QString readKey = uniqueRingKey();
    QVERIFY(plantLeftoverRing(readKey, '\0') != -1);
    RingReader reader(readKey);
    QVERIFY(reader.attach());
    reader.set(kReadOffset, 0);
    reader.set(kReadyOffset, 1);
    AudioRecord joined;
    QVERIFY(joined.open(readKey));
    joined.setEnabled(true);
    joined.write("abcd", 4);
    QCOMPARE(reader.field(kWriteOffset), 4);
    QCOMPARE(QByteArray(reader.ring(), 4), QByteArray("abcd"));

    // A leftover too small for the ring is not used.
    const QString smallKey = uniqueRingKey();
    PrivateSharedMemory small(smallKey);
    QVERIFY(small.create(100));
    AudioRecord refused;
    QVERIFY(!refused.open(smallKey));
    QVERIFY(!refused.isAttached());
    refused.setEnabled(true);
    refused.write("abcd", 4);
}

void TestAudioRings::ringOthersReachIsNeverUsed_data()
{
    IpcPlant::addRows("segment", IpcPlant::everyMaker(), "lock", IpcPlant::everyMaker());
}

// Objects planted where another user could guess the ring or its lock would
// be (under the System V keys of its key files), and a key file that names a
// ring others reach: the microphone works all the same, in a ring of the
// user's alone, without waiting; the plants are never written nor removed.
void TestAudioRings::ringOthersReachIsNeverUsed()
{
    QFETCH(IpcPlant::Kind, kind);
    QFETCH(IpcPlant::Maker, maker);
    if (IpcPlant::needsRoot(maker) && ::geteuid() != 0)
        QSKIP("another user's objects need root");
    const QString key = uniqueRingKey();
    const bool segment = kind == IpcPlant::Kind::Segment;
    IpcPlant squatter;
    QVERIFY(squatter.plantUnderKey(kind, key, maker, kSegmentBytes));
    IpcPlant named;
    if (segment)
        QVERIFY(named.plantInKeyFile(key, maker, kSegmentBytes));
    else
        // Joined and cleared under its lock.
        QVERIFY(plantLeftoverRing(key, 0) != -1);

    AudioRecord record;
    QElapsedTimer took;
    took.start();
    QVERIFY(record.open(key));
    QVERIFY(took.elapsed() < PrivateSharedMemory::kLockWaitMs);
    RingReader reader(key);
    QVERIFY(reader.attach());
    reader.set(kReadOffset, 0);
    reader.set(kReadyOffset, 1);
    record.setEnabled(true);
    record.write("abcd", 4);
    QCOMPARE(QByteArray(reader.ring(), 4), QByteArray("abcd"));
    QVERIFY(squatter.exists());
    if (segment) {
        QCOMPARE(squatter.contents(), squatter.planted());
        QCOMPARE(named.contents(), named.planted());
    }
}

void TestAudioRings::segmentGoesWithTheLastToLetGo()
{
    const QString key = uniqueRingKey();
    AudioRecord record;
    QVERIFY(record.open(key));
    int id = -1;
    int lock = -1;
    QVERIFY(IpcPlant::objectsOfKeyFile(StaleLeftovers::nativeKeyFile(QStringLiteral("qipc_sharedmemory_"), key), &id,
                                       &lock));
    {
        RingReader reader(key);
        QVERIFY(reader.attach());
        reader.set(kReadyOffset, 1);
        record.detach();
        QVERIFY(!record.isAttached());
        // The reader keeps what it mapped, but nothing finds the ring any
        // more: a window that ends while its reader still reads (the video
        // library is not always stopped) leaves nothing behind.
        QCOMPARE(reader.field(kReadyOffset), 1);
        QVERIFY(!RingReader(key).attach());
        struct shmid_ds state {};
        QCOMPARE(shmctl(id, IPC_STAT, &state), 0);
    }
    struct shmid_ds state {};
    QCOMPARE(shmctl(id, IPC_STAT, &state), -1);
    QVERIFY(!RingReader(key).attach());
    // The window's record lives to the process's end: its lock must not wait for that.
    QVERIFY(!IpcPlant::semaphoreExists(lock));
    QVERIFY(!QFile::exists(StaleLeftovers::nativeKeyFile(QStringLiteral("qipc_sharedmemory_"), key)));

    record.setEnabled(true);
    record.write("abcd", 4);
    // Opened again after a detach.
    QVERIFY(record.open(key));
    QVERIFY(record.isAttached());
    record.detach();
}

// Its key file's place taken by something that is not a plain private file:
// the reason is kept for the window, and a later open once it is gone works.
void TestAudioRings::ringThatCannotBeHadSaysWhy()
{
    const QString key = uniqueRingKey();
    const QString file = StaleLeftovers::nativeKeyFile(QStringLiteral("qipc_sharedmemory_"), key);
    QVERIFY(QDir().mkdir(file));
    AudioRecord record;
    QVERIFY(!record.open(key));
    QVERIFY2(record.problem().contains(QStringLiteral("not a plain file")), qPrintable(record.problem()));
    QVERIFY(QDir().rmdir(file));
    QVERIFY(record.open(key));
    QVERIFY(record.problem().isEmpty());
    record.detach();
}

void TestAudioRings::ringsOfKilledWindowsAreRemoved()
{
    const char project[] = "AudioRingsLeftover";
    QProcess killed;
    killed.start(QStringLiteral(TEST_PROGRAMS_DIR "/leftover_ring"), {QString::fromLatin1(project)});
    QVERIFY(killed.waitForFinished(TestWaits::reply));
    QCOMPARE(killed.exitCode(), 0);
    const qint64 pid = killed.readAllStandardOutput().trimmed().toLongLong();
    QVERIFY(pid > 0);
    QVERIFY(segmentOfCreatorListed(pid));

    // A ring still held is kept.
    const QString heldKey = key(project, QCoreApplication::applicationPid());
    AudioRecord held;
    QVERIFY(held.open(heldKey));

    const QString killedKey = key(project, pid);
    const QString killedFile = StaleLeftovers::nativeKeyFile(QStringLiteral("qipc_sharedmemory_"), killedKey);
    QVERIFY2(QFile::exists(killedFile), qPrintable(killedFile));
    QVERIFY(AudioRecord::removeLeftovers(project) >= 1);
    QVERIFY(!segmentOfCreatorListed(pid));
    QVERIFY(!QFile::exists(killedFile));
    QVERIFY(held.isAttached());
    QVERIFY(RingReader(heldKey).attach());
}

QTEST_GUILESS_MAIN(TestAudioRings)
#include "tst_audiorings.moc"
