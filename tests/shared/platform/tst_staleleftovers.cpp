#include "platform/StaleLeftovers.h"

#include "IpcPlant.h"
#include "ScopedEnvironment.h"
#include "RuntimeFolderSpellings.h"
#include "TestPrograms.h"
#include "TestWaits.h"
#include "UnixSocketFiles.h"
#include "platform/PrivateSharedMemory.h"
#include "platform/SegmentRecord.h"
#include "platform/UserLocalServer.h"

#include <QDir>
#include <QLocalSocket>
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
    void socketsNobodyListensOnGo_data();
    void socketsNobodyListensOnGo();
    void sharedMemoryNobodyAttachedGoes();
};

namespace {
QStringList ipcFilesOf(const QString &folder, const QString &letters)
{
    return QDir(folder).entryList({QStringLiteral("qipc_*_") + letters + QLatin1Char('*')}, QDir::Files | QDir::System);
}
} // namespace

void TestStaleLeftovers::socketsNobodyListensOnGo_data()
{
    // How the runtime folder may be written: the servers listen, and the
    // sweep looks, under that spelling.
    addRuntimeFolderSpellingRows(true);
}

void TestStaleLeftovers::socketsNobodyListensOnGo()
{
    QFETCH(QString, spelling);
    QTemporaryDir top;
    QVERIFY(top.isValid());
    const QString runtime = makeSpelledRuntimeFolder(spelling, top.path());
    QVERIFY(!runtime.isEmpty());
    ScopedEnvironment environment;
    environment.set("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const QString folder = UserLocalServer::runtimeFolder();
    QVERIFY(folder.startsWith(runtime));

    const QString stale = UserLocalServer::socketPath(QStringLiteral("RodeConsole_Test"));
    QVERIFY(plantDeadSocket(stale));
    UserLocalServer live;
    QVERIFY(live.listenForUser(QStringLiteral("DuvurAvorive_Test")));
    // Listening, but too busy to take one more: it lives all the same.
    const QString busyPath = UserLocalServer::socketPath(QStringLiteral("DuvurAvorive2_Test"));
    FullUnixListener busy(busyPath);
    QVERIFY(busy.isFull());
    QFile plain(folder + QStringLiteral("/notes"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    const QStringList removed = StaleLeftovers::removeSockets(folder);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(QFileInfo(removed.first()).fileName(), QStringLiteral("RodeConsole_Test"));
    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(QFileInfo::exists(live.fullServerName()));
    QVERIFY(QFileInfo::exists(busyPath));
    QVERIFY(QFile::exists(plain.fileName()));
    QVERIFY(StaleLeftovers::removeSockets(folder).isEmpty());
    // The live one still takes connections.
    QLocalSocket client;
    client.connectToServer(live.fullServerName());
    QVERIFY(client.waitForConnected(TestWaits::channelLinked));
    QVERIFY(live.waitForNewConnection(TestWaits::channelLinked));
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
