#include "platform/StaleLeftovers.h"

#include "IpcPlant.h"
#include "ScopedEnvironment.h"
#include "TestPrograms.h"
#include "UnixSocketFiles.h"
#include "platform/PrivateSharedMemory.h"
#include "platform/SegmentRecord.h"

#include <QDir>
#include <QLocalServer>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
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
QStringList ipcFilesOf(const QString &folder, const QString &letters)
{
    return QDir(folder).entryList({QStringLiteral("qipc_*_") + letters + QLatin1Char('*')}, QDir::Files | QDir::System);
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
    // The key files live in the user's runtime folder: this test's own.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    ScopedEnvironment environment;
    environment.set("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QString letters;
    for (int i = 0; i < 12; ++i)
        letters += QChar('a' + QRandomGenerator::global()->bounded(26));
    const QString prefix = QStringLiteral("__STALE_") + letters + QStringLiteral("__");

    QProcess killed;
    killed.start(TestPrograms::path(QStringLiteral("ipcleftover")), {prefix + QStringLiteral("one")});
    QVERIFY(killed.waitForFinished(TestWaits::reply));
    QCOMPARE(killed.exitCode(), 0);
    PrivateSharedMemory live(prefix + QStringLiteral("two"));
    QVERIFY(live.create(4096));
    QVERIFY(live.lock());
    QVERIFY(live.unlock());
    // Made by a process that still runs and has not attached it yet (a
    // segment is made, then attached): it may be about to.
    const int makingId = shmget(IPC_PRIVATE, 4096, 0600 | IPC_CREAT);
    QVERIFY(makingId != -1);
    auto removeMaking = qScopeGuard([&] { shmctl(makingId, IPC_RMID, nullptr); });
    struct shmid_ds state {};
    QCOMPARE(shmctl(makingId, IPC_STAT, &state), 0);
    SegmentRecord::Record making;
    making.segment = makingId;
    making.maker = state.shm_cpid;
    making.made = static_cast<long long>(state.shm_ctime);
    making.semaphore = 0;
    QVERIFY(SegmentRecord::publish(
        QFile::encodeName(StaleLeftovers::nativeKeyFile(QStringLiteral("qipc_sharedmemory_"), prefix + QStringLiteral("three")))
            .toStdString(),
        making));
    // Named in a key file, but not this user's: the file is out of date, the
    // segment never this user's to remove.
    IpcPlant strangers;
    QVERIFY(strangers.plantInKeyFile(prefix + QStringLiteral("four"), IpcPlant::Maker::GivenAway));
    QCOMPARE(ipcFilesOf(runtime.path(), QStringLiteral("STALE") + letters).size(), 4);

    QStringList removed = StaleLeftovers::removeSharedMemory(prefix);
    removed.sort();
    QCOMPARE(removed.size(), 2);
    QVERIFY2(removed.first().contains(letters + QStringLiteral("four")), qPrintable(removed.first()));
    QVERIFY2(removed.last().contains(letters + QStringLiteral("one")), qPrintable(removed.last()));
    QCOMPARE(ipcFilesOf(runtime.path(), QStringLiteral("STALE") + letters).size(), 2);
    QVERIFY(live.isAttached());
    QVERIFY(live.lock());
    QCOMPARE(shmctl(makingId, IPC_STAT, &state), 0);
    QVERIFY(strangers.exists());
    // The abandoned segment itself is gone, not only its file.
    PrivateSharedMemory gone(prefix + QStringLiteral("one"));
    QVERIFY(!gone.attach());
    QCOMPARE(gone.error(), QSharedMemory::NotFound);
}

QTEST_GUILESS_MAIN(TestStaleLeftovers)
#include "tst_staleleftovers.moc"
