#include "platform/StaleLeftovers.h"

#include "TestPrograms.h"
#include "UnixSocketFiles.h"

#include <QDir>
#include <QLocalServer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSharedMemory>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QtTest>

#include <sys/ipc.h>
#include <sys/shm.h>

// A start removes what killed programs left behind, and nothing a running one
// still uses.
class TestStaleLeftovers : public QObject
{
    Q_OBJECT
private slots:
    void socketsNobodyListensOnGo();
    void sharedMemoryNobodyAttachedGoes();
};

namespace {
QStringList ipcFilesOf(const QString &letters)
{
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral("qipc_*_") + letters + QLatin1Char('*')}, QDir::Files | QDir::System);
}
} // namespace

void TestStaleLeftovers::socketsNobodyListensOnGo()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString stale = folder.filePath(QStringLiteral("RodeConsole_Test"));
    QVERIFY(plantDeadSocket(stale));
    QLocalServer live;
    QVERIFY(live.listen(folder.filePath(QStringLiteral("DuvurAvorive_Test"))));
    QFile plain(folder.filePath(QStringLiteral("notes")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    QCOMPARE(StaleLeftovers::removeSockets(folder.path()), QStringList{stale});
    QVERIFY(!QFile::exists(stale));
    QVERIFY(QFile::exists(live.fullServerName()));
    QVERIFY(QFile::exists(plain.fileName()));
    QVERIFY(StaleLeftovers::removeSockets(folder.path()).isEmpty());
}

void TestStaleLeftovers::sharedMemoryNobodyAttachedGoes()
{
    // A key of this test alone: the temporary folder is everyone's.
    QString letters;
    for (int i = 0; i < 12; ++i)
        letters += QChar('a' + QRandomGenerator::global()->bounded(26));
    const QString prefix = QStringLiteral("__STALE_") + letters + QStringLiteral("__");

    QProcess killed;
    killed.start(TestPrograms::path(QStringLiteral("ipcleftover")), {prefix + QStringLiteral("one")});
    QVERIFY(killed.waitForFinished(TestWaits::reply));
    QCOMPARE(killed.exitCode(), 0);
    QSharedMemory live(prefix + QStringLiteral("two"));
    QVERIFY(live.create(4096));
    // Made by a process that still runs and has not attached it yet (as Qt
    // makes a segment, then attaches): it may be about to.
    const QByteArray makingFile = QFile::encodeName(
        StaleLeftovers::nativeKeyFile(QStringLiteral("qipc_sharedmemory_"), prefix + QStringLiteral("three")));
    QFile making(QFile::decodeName(makingFile));
    QVERIFY(making.open(QIODevice::WriteOnly));
    making.close();
    const int makingId = shmget(ftok(makingFile.constData(), 'Q'), 4096, 0600 | IPC_CREAT | IPC_EXCL);
    QVERIFY(makingId != -1);
    auto removeMaking = qScopeGuard([&] {
        shmctl(makingId, IPC_RMID, nullptr);
        making.remove();
    });
    const QStringList before = ipcFilesOf(QStringLiteral("STALE") + letters);
    // Each key Qt made has its segment's file and its semaphore's file.
    QCOMPARE(before.size(), 5);

    const QStringList removed = StaleLeftovers::removeSharedMemory(prefix);
    QCOMPARE(removed.size(), 2);
    for (const QString &path : removed)
        QVERIFY2(path.contains(letters + QStringLiteral("one")), qPrintable(path));
    QCOMPARE(ipcFilesOf(QStringLiteral("STALE") + letters).size(), 3);
    QVERIFY(live.isAttached());
    struct shmid_ds state {};
    QCOMPARE(shmctl(makingId, IPC_STAT, &state), 0);
    // The abandoned segment itself is gone, not only its file.
    QSharedMemory gone(prefix + QStringLiteral("one"));
    QVERIFY(!gone.attach());
    QCOMPARE(gone.error(), QSharedMemory::NotFound);
}

QTEST_GUILESS_MAIN(TestStaleLeftovers)
#include "tst_staleleftovers.moc"
