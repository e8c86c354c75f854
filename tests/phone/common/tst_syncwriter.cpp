/*
 * Checks the records SynchronizerManager writes into the shared ring by reading them back through
 * a second SharedCyclicInputSyncBuffer. For each test init starts the writer under an id made from
 * the process number and then opens the reader on the same id. A send should appear in the reader
 * as one whole record, or not at all if the type is unknown or syncing is closed. The manager is a
 * singleton, so its open state and name would carry over between tests if cleanup did not stop it.
 */
#include "channels/SharedCyclicInputSyncBuffer.h"
#include "common/SynchronizerManager.h"
#include "platform/PrivateSharedMemory.h"
#include "TestWaits.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

// The leading window's copy of what it sends into the shared ring, as the
// console's reader sees it.
class TestSyncWriter : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void records_data();
    void records();
    void writesOnlyWhileOpen();
    void recordsFromManyThreadsStayWhole();
    void ringThatCannotBeHadIsTold();

private:
    QString m_id;
    std::unique_ptr<SharedCyclicInputSyncBuffer> m_reader;
};

void TestSyncWriter::init()
{
    // The remainder keeps the id to at most eight characters, the length to which the leader id is
    // padded in writesOnlyWhileOpen. Process 1234 gives "t1234" and three zero bytes.
    m_id = QStringLiteral("t%1").arg(QCoreApplication::applicationPid() % 10000000);
    SynchronizerManager::getInstance()->startSync(m_id);
    m_reader = std::make_unique<SharedCyclicInputSyncBuffer>();
    QVERIFY(m_reader->open(m_id));
    m_reader->updateConsumer();
}

void TestSyncWriter::cleanup()
{
    m_reader.reset();
    // Also runs after a test that has already stopped syncing, so stopSync must put up with being
    // called twice.
    SynchronizerManager::getInstance()->stopSync();
}

void TestSyncWriter::records_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("record");
    // A record is a tag for the type, "--", the payload and a closing "synccmd" line. The
    // payload's own newline is kept and a missing one is added, so there is one newline before
    // "synccmd" either way.
    QTest::newRow("input line keeps its newline") << 0 << QByteArray("KBDPR:158:0\n")
                                                  << QByteArray("VINPUT--KBDPR:158:0\nsynccmd\n");
    QTest::newRow("text gets one newline") << 1 << QByteArray("hello") << QByteArray("CLIPBOARD--hello\nsynccmd\n");
    QTest::newRow("single paste") << 2 << QByteArray("abc#$$#hi") << QByteArray("CLIPBOARDSINGLE--abc#$$#hi\nsynccmd\n");
    QTest::newRow("host command") << 3 << QByteArray("reboot\n") << QByteArray("HOSTCMD--reboot\nsynccmd\n");
    QTest::newRow("guest command") << 4 << QByteArray("ls") << QByteArray("GUESTCMD--ls\nsynccmd\n");
    QTest::newRow("open app") << 5 << QByteArray("x") << QByteArray("OPENAPP--x\nsynccmd\n");
    QTest::newRow("close app") << 6 << QByteArray("x") << QByteArray("CLOSEAPP--x\nsynccmd\n");
    QTest::newRow("volume") << 7 << QByteArray("up") << QByteArray("VOLUMECHANGE--up\nsynccmd\n");
    // The explicit length 5 is needed because the constructor would otherwise stop at the zero
    // byte itself and the row would test nothing.
    QTest::newRow("payload ends at a zero byte") << 1 << QByteArray("ab\0cd", 5) << QByteArray("CLIPBOARD--ab\nsynccmd\n");
    QTest::newRow("empty payload") << 0 << QByteArray() << QByteArray("VINPUT--\nsynccmd\n");
    // Types 0 to 7 have a tag. For the numbers on either side the record is empty, send returns
    // false and the ring stays untouched.
    QTest::newRow("type 8") << 8 << QByteArray("x") << QByteArray();
    QTest::newRow("type -1") << -1 << QByteArray("x") << QByteArray();
}

void TestSyncWriter::records()
{
    QFETCH(int, type);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, record);
    QCOMPARE(SynchronizerManager::record(type, payload), record);
    QCOMPARE(SynchronizerManager::getInstance()->send(type, payload), !record.isEmpty());
    QCOMPARE(m_reader->readAll(), record);
}

void TestSyncWriter::writesOnlyWhileOpen()
{
    SynchronizerManager *sync = SynchronizerManager::getInstance();
    QVERIFY(sync->isSyncOpen());
    QCOMPARE(sync->name(), m_id);
    QVERIFY(m_reader->isRunning());
    QCOMPARE(m_reader->leaderId(), m_id.toLatin1().leftJustified(8, '\0'));

    sync->stopSync();
    QVERIFY(!sync->isSyncOpen());
    QVERIFY(sync->name().isEmpty());
    QVERIFY(!sync->send(0, "KBDPR:1:1\n"));
    // The reader stays open throughout and learns of the stop through the ring.
    QVERIFY(!m_reader->isRunning());
    QCOMPARE(m_reader->readAll(), QByteArray());

    // Starting again without an id keeps a stored name.
    sync->setName(m_id);
    sync->startSync(QString());
    QVERIFY(sync->isSyncOpen());
    QVERIFY(sync->send(0, "KBDPR:1:1\n"));
    // The reader was not reopened, so the restarted writer must be using the same ring again.
    QCOMPARE(m_reader->readAll(), QByteArray("VINPUT--KBDPR:1:1\nsynccmd\n"));
}

void TestSyncWriter::recordsFromManyThreadsStayWhole()
{
    constexpr int kThreads = 4;
    // Nothing is read until all threads are done, so the ring has to hold all 1600 records. The
    // longest is 28 bytes, which makes less than 44,800 bytes in total.
    constexpr int kEach = 400;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([t] {
            for (int i = 0; i < kEach; ++i)
                SynchronizerManager::getInstance()->send(0, QStringLiteral("KBDPR:%1:%2\n").arg(t).arg(i).toLatin1());
        }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        QVERIFY(thread->wait(TestWaits::reply));

    const QList<QByteArray> pieces = m_reader->readAll().split('\n');
    QVector<int> next(kThreads, 0);
    int records = 0;
    // Each record makes two pieces, its text and "synccmd". The final newline leaves one empty
    // piece at the end, which the i + 1 bound skips.
    for (int i = 0; i + 1 < pieces.size(); i += 2) {
        QVERIFY2(pieces.at(i).startsWith("VINPUT--KBDPR:"), pieces.at(i).constData());
        QCOMPARE(pieces.at(i + 1), QByteArray("synccmd"));
        // 14 is the length of "VINPUT--KBDPR:", which leaves "thread:number", for example "2:17".
        const QList<QByteArray> fields = pieces.at(i).mid(14).split(':');
        QCOMPARE(fields.size(), 2);
        const int t = fields.at(0).toInt();
        // Each thread's records keep their order.
        QCOMPARE(fields.at(1).toInt(), next[t]++);
        ++records;
    }
    // Together with the unbroken numbering per thread, the total proves that no record was lost or
    // written twice.
    QCOMPARE(records, kThreads * kEach);
}

// The ring's key file's place is taken: the window is told why, and sends
// nothing into a ring.
void TestSyncWriter::ringThatCannotBeHadIsTold()
{
    SynchronizerManager *sync = SynchronizerManager::getInstance();
    // init has already started syncing, so it is stopped first to let startSync try the new id.
    sync->stopSync();
    const QString id = m_id + QStringLiteral("x");
    const QString file = PrivateSharedMemory::keyFile(PrivateSharedMemory::SegmentPrefix,
                                                      SharedCyclicInputSyncBuffer::segmentName(id));
    // A folder with the key file's name blocks that place. The guard removes it even when a check
    // below returns early.
    QVERIFY(QDir().mkdir(file));
    const auto removeFolder = qScopeGuard([&file] { QDir().rmdir(file); });
    // The spy must exist before startSync, because the signal is expected by the time that call
    // returns.
    QSignalSpy told(sync, &SynchronizerManager::syncUnavailable);
    sync->startSync(id);
    QCOMPARE(told.count(), 1);
    QVERIFY2(told.first().first().toString().contains(QStringLiteral("not a plain file")),
             qPrintable(told.first().first().toString()));
    QVERIFY(!sync->isSyncOpen());
    QVERIFY(!sync->send(0, "KBDPR:158:0\n"));
}

QTEST_GUILESS_MAIN(TestSyncWriter)
#include "tst_syncwriter.moc"
