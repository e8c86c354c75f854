#include "FileModes.h"
#include "IpcPlant.h"
#include "RuntimeFolderSpellings.h"
#include "ScopedEnvironment.h"
#include "TestPrograms.h"
#include "platform/PrivateSharedMemory.h"
#include "platform/SegmentRecord.h"
#include "platform/StaleLeftovers.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {
union PrivateMemoryTestSemaphoreArgument {
    int val;
    struct semid_ds *buf;
};

bool segmentPermissions(int id, struct ipc_perm *permissions)
{
    struct shmid_ds state {};
    if (id == -1 || ::shmctl(id, IPC_STAT, &state) != 0)
        return false;
    *permissions = state.shm_perm;
    return true;
}

bool semaphorePermissions(int id, struct ipc_perm *permissions)
{
    struct semid_ds state {};
    PrivateMemoryTestSemaphoreArgument argument {};
    argument.buf = &state;
    if (id == -1 || ::semctl(id, 0, IPC_STAT, argument) != 0)
        return false;
    *permissions = state.sem_perm;
    return true;
}
} // namespace

// The programs' shared memory: key files in the user's private runtime
// folder naming objects of mode 0600 under fresh keys of their own, nothing
// joined that another user made or could reach, and nothing left that a
// maker killed on its way made.
class TestPrivateSharedMemory : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void objectsAndKeyFilesAreTheUsersAlone();
    void objectsUnderGuessedKeysDoNotStandInTheWay_data();
    void objectsUnderGuessedKeysDoNotStandInTheWay();
    void keyFileNamingWhatOthersReachIsReplaced_data();
    void keyFileNamingWhatOthersReachIsReplaced();
    void abandonedSegmentIsMadeAnew();
    void makerKilledAtAnyStepLeavesNothing_data();
    void makerKilledAtAnyStepLeavesNothing();
    void lastToLetGoRemovesEverything();
    void lateDetachLeavesTheNewerSegment();
    void heldLockIsReportedNotWaitedFor();
    void noPrivateRuntimeFolderMakesNothing();

private:
    QString segmentFile(const QString &key) const
    {
        return PrivateSharedMemory::keyFile(PrivateSharedMemory::SegmentPrefix, key);
    }

    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<ScopedEnvironment> m_environment;
};

void TestPrivateSharedMemory::init()
{
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
    m_environment = std::make_unique<ScopedEnvironment>();
    m_environment->set("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
}

void TestPrivateSharedMemory::cleanup()
{
    m_environment.reset();
    m_runtime.reset();
}

void TestPrivateSharedMemory::objectsAndKeyFilesAreTheUsersAlone()
{
    const QString key = QStringLiteral("Private_1_Test");
    PrivateSharedMemory made(key);
    QVERIFY2(made.create(4096), qPrintable(made.errorString()));
    QVERIFY(made.lock());
    QVERIFY(made.unlock());
    QCOMPARE(QFileInfo(made.nativeKey()).path(), m_runtime->path());
    QCOMPARE(made.nativeKey(), segmentFile(key));
    QCOMPARE(fileModeOf(segmentFile(key)), 0600);
    int segment = -1;
    int semaphore = -1;
    QVERIFY(IpcPlant::objectsOfKeyFile(segmentFile(key), &segment, &semaphore));
    QList<key_t> keys;
    for (const bool isSegment : {true, false}) {
        struct ipc_perm permissions {};
        QVERIFY(isSegment ? segmentPermissions(segment, &permissions) : semaphorePermissions(semaphore, &permissions));
        QCOMPARE(permissions.mode & 0777, 0600u);
        QCOMPARE(permissions.uid, ::geteuid());
        QCOMPARE(permissions.cuid, ::geteuid());
        // A key of its own, recorded before it was made (a killed maker's
        // object is found by it), and none the programs would look under.
        QVERIFY(permissions.__key != key_t(IPC_PRIVATE));
        keys << permissions.__key;
    }
    // Fresh for every object.
    PrivateSharedMemory second(QStringLiteral("Private_1_Test_second"));
    QVERIFY(second.create(4096));
    int secondSegment = -1;
    int secondSemaphore = -1;
    QVERIFY(IpcPlant::objectsOfKeyFile(segmentFile(second.key()), &secondSegment, &secondSemaphore));
    for (const bool isSegment : {true, false}) {
        struct ipc_perm permissions {};
        QVERIFY(isSegment ? segmentPermissions(secondSegment, &permissions)
                          : semaphorePermissions(secondSemaphore, &permissions));
        QVERIFY(permissions.__key != key_t(IPC_PRIVATE) && !keys.contains(permissions.__key));
    }
    QVERIFY(second.detach());
    // Only the key file's record: nothing else is left in the folder.
    QCOMPARE(QDir(m_runtime->path()).entryList(QDir::Files | QDir::System).size(), 1);

    // Joined by another object as it is.
    static_cast<char *>(made.data())[7] = 'x';
    PrivateSharedMemory joined(key);
    bool wasMade = true;
    QVERIFY(joined.makeOrJoin(4096, &wasMade));
    QVERIFY(!wasMade);
    QCOMPARE(joined.size(), 4096);
    QCOMPARE(static_cast<const char *>(joined.constData())[7], 'x');
    QCOMPARE(joined.attachments(), 2);
    QVERIFY(joined.lock());
    QVERIFY(!made.lock(50));
    QVERIFY(joined.unlock());
}

void TestPrivateSharedMemory::objectsUnderGuessedKeysDoNotStandInTheWay_data()
{
    IpcPlant::addRows("segment", IpcPlant::everyMaker(), "semaphore", IpcPlant::everyMaker());
}

// Objects planted under the System V keys a key file's inode gives (and the
// file the planter made so) are never looked at: the segment is made, joined
// and locked as usual, and the plant stays as it was.
void TestPrivateSharedMemory::objectsUnderGuessedKeysDoNotStandInTheWay()
{
    QFETCH(IpcPlant::Kind, kind);
    QFETCH(IpcPlant::Maker, maker);
    if (IpcPlant::needsRoot(maker) && ::geteuid() != 0)
        QSKIP("another user's objects need root");
    const QString key = QStringLiteral("Planted_2_Test");
    IpcPlant plant;
    QVERIFY(plant.plantUnderKey(kind, key, maker));

    PrivateSharedMemory victim(key);
    bool made = false;
    QVERIFY2(victim.makeOrJoin(4096, &made), qPrintable(victim.errorString()));
    QVERIFY(made);
    QVERIFY2(victim.lock(), qPrintable(victim.errorString()));
    QVERIFY(victim.unlock());
    PrivateSharedMemory reader(key);
    QVERIFY2(reader.attach(QSharedMemory::ReadOnly), qPrintable(reader.errorString()));
    QVERIFY(plant.exists());
    if (kind == IpcPlant::Kind::Segment)
        QCOMPARE(plant.contents(), plant.planted());
}

void TestPrivateSharedMemory::keyFileNamingWhatOthersReachIsReplaced_data()
{
    IpcPlant::addMakerRows();
}

// A key file that names a segment another user made or may enter (its id
// came round again, or the file was tampered with): a reader is refused and
// told why, a maker makes its own; the other segment is never written nor
// removed.
void TestPrivateSharedMemory::keyFileNamingWhatOthersReachIsReplaced()
{
    QFETCH(IpcPlant::Maker, maker);
    if (IpcPlant::needsRoot(maker) && ::geteuid() != 0)
        QSKIP("another user's objects need root");
    const QString key = QStringLiteral("Named_3_Test");
    IpcPlant plant;
    QVERIFY(plant.plantInKeyFile(key, maker));

    PrivateSharedMemory reader(key);
    QVERIFY(!reader.attach());
    QCOMPARE(reader.error(), QSharedMemory::PermissionDenied);
    QVERIFY2(reader.errorString().contains(QStringLiteral("refused")), qPrintable(reader.errorString()));
    QVERIFY2(reader.errorString().contains(QLatin1String(maker == IpcPlant::Maker::OwnOpenMode ? "0666" : "61003")),
             qPrintable(reader.errorString()));

    PrivateSharedMemory owner(key);
    bool made = false;
    QVERIFY2(owner.makeOrJoin(4096, &made), qPrintable(owner.errorString()));
    QVERIFY(made);
    QVERIFY(IpcPlant::segmentOfKey(key) != plant.id());
    QVERIFY(reader.attach());
    QVERIFY(plant.exists());
    QCOMPARE(plant.contents(), plant.planted());
}

// A killed program's segment: nobody holds it and its maker has ended. It is
// made anew, and the leftover goes.
void TestPrivateSharedMemory::abandonedSegmentIsMadeAnew()
{
    const QString key = QStringLiteral("Abandoned_4_Test");
    QProcess killed;
    killed.start(TestPrograms::path(QStringLiteral("ipcleftover")), {key});
    QVERIFY(killed.waitForFinished(TestWaits::reply));
    QCOMPARE(killed.exitCode(), 0);
    int leftover = -1;
    int leftoverLock = -1;
    QVERIFY(IpcPlant::objectsOfKeyFile(segmentFile(key), &leftover, &leftoverLock));
    QVERIFY(IpcPlant::segmentExists(leftover));

    // A reader still finds it (the next start's clean-up goes this way).
    PrivateSharedMemory reader(key);
    QVERIFY(reader.attach());
    QVERIFY(reader.detach());
    QVERIFY(!IpcPlant::segmentExists(leftover));
    QVERIFY(!IpcPlant::semaphoreExists(leftoverLock));

    killed.start(TestPrograms::path(QStringLiteral("ipcleftover")), {key});
    QVERIFY(killed.waitForFinished(TestWaits::reply));
    QVERIFY(IpcPlant::objectsOfKeyFile(segmentFile(key), &leftover, &leftoverLock));
    PrivateSharedMemory memory(key);
    bool made = false;
    QVERIFY2(memory.makeOrJoin(8192, &made), qPrintable(memory.errorString()));
    QVERIFY(made);
    QCOMPARE(memory.size(), 8192);
    QVERIFY(!IpcPlant::segmentExists(leftover));
    QVERIFY(!IpcPlant::semaphoreExists(leftoverLock));
    QVERIFY(memory.detach());

    // One whose maker still runs (here, this process) is joined, although nobody holds it.
    SegmentRecord::Record record;
    void *mapping = nullptr;
    QVERIFY(SegmentRecord::makeObjects(128, false, &record, &mapping));
    ::shmdt(mapping);
    const auto removeMade = qScopeGuard([&] { SegmentRecord::removeObjects(record); });
    QVERIFY(SegmentRecord::publish(QFile::encodeName(segmentFile(key)).toStdString(), record));
    PrivateSharedMemory joined(key);
    QVERIFY(joined.makeOrJoin(4096, &made));
    QVERIFY(!made);
    QCOMPARE(joined.size(), 128);
}

void TestPrivateSharedMemory::makerKilledAtAnyStepLeavesNothing_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("nextMaker");
    const char *const steps[] = {"recorded",      "segment made",  "segment attached", "semaphore made",
                                 "semaphore set", "written aside", "published",        "aside removed"};
    for (int step = int(SegmentRecord::MakingStep::Recorded); step <= int(SegmentRecord::MakingStep::AsideRemoved);
         ++step) {
        QTest::addRow("%s, the console's start", steps[step - 1]) << step << false;
        QTest::addRow("%s, the next maker", steps[step - 1]) << step << true;
    }
}

// A maker killed between any two steps of its making (a segment made under
// IPC_PRIVATE and not yet named in its key file used to stay for ever): the
// console's next start, or the key's next maker, leaves none of it.
void TestPrivateSharedMemory::makerKilledAtAnyStepLeavesNothing()
{
    QFETCH(int, step);
    QFETCH(bool, nextMaker);
    const QString key = QStringLiteral("Killed_9_Test_%1").arg(step);
    QProcess maker;
    maker.start(TestPrograms::path(QStringLiteral("ipcleftover")), {key, QString::number(step)});
    QVERIFY(maker.waitForStarted(TestWaits::reply));
    const pid_t pid = pid_t(maker.processId());
    QVERIFY(maker.waitForFinished(TestWaits::reply));
    QCOMPARE(maker.exitStatus(), QProcess::CrashExit);
    int segment = -1;
    int semaphore = -1;
    for (const QByteArray &line : maker.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 2)
            continue;
        const auto reached = SegmentRecord::MakingStep(fields.at(0).toInt());
        if (reached == SegmentRecord::MakingStep::SegmentMade)
            segment = fields.at(1).toInt();
        else if (reached == SegmentRecord::MakingStep::SemaphoreMade)
            semaphore = fields.at(1).toInt();
    }
    QCOMPARE(segment != -1, step >= int(SegmentRecord::MakingStep::SegmentMade));
    QCOMPARE(semaphore != -1, step >= int(SegmentRecord::MakingStep::SemaphoreMade));
    // What the killed maker left, told by what only its objects have: a
    // recycled id names another object afterwards.
    struct ipc_perm lockPermissions {};
    const bool lockLeft = semaphorePermissions(semaphore, &lockPermissions);
    QVERIFY(semaphore == -1 || lockLeft);
    QVERIFY(!QDir(m_runtime->path()).isEmpty());

    if (nextMaker) {
        PrivateSharedMemory next(key);
        bool made = false;
        QVERIFY2(next.makeOrJoin(4096, &made), qPrintable(next.errorString()));
        QVERIFY(made);
        QVERIFY(next.detach());
    } else {
        StaleLeftovers::removeSharedMemory(QStringLiteral("Killed_"));
    }
    struct shmid_ds state {};
    QVERIFY(segment == -1 || ::shmctl(segment, IPC_STAT, &state) != 0 || state.shm_cpid != pid);
    struct ipc_perm now {};
    QVERIFY(semaphore == -1 || !semaphorePermissions(semaphore, &now) || now.__key != lockPermissions.__key);
    QVERIFY2(QDir(m_runtime->path()).isEmpty(),
             qPrintable(QDir(m_runtime->path()).entryList(QDir::Files | QDir::System).join(QLatin1Char(' '))));
}

void TestPrivateSharedMemory::lastToLetGoRemovesEverything()
{
    const QString key = QStringLiteral("LetGo_5_Test");
    for (const bool removeFirst : {false, true}) {
        PrivateSharedMemory writer(key);
        QVERIFY(writer.create(4096));
        PrivateSharedMemory reader(key);
        QVERIFY(reader.attach());
        QVERIFY(reader.lock());
        QVERIFY(reader.unlock());
        int segment = -1;
        int semaphore = -1;
        QVERIFY(IpcPlant::objectsOfKeyFile(segmentFile(key), &segment, &semaphore));
        if (removeFirst) {
            // The writer's ring goes now: the reader keeps its mapping, nobody finds it.
            QVERIFY(writer.remove());
            QVERIFY(!PrivateSharedMemory(key).attach());
            QVERIFY(!IpcPlant::semaphoreExists(semaphore));
        }
        QVERIFY(writer.detach());
        QCOMPARE(QFileInfo::exists(segmentFile(key)), !removeFirst);
        QVERIFY(IpcPlant::segmentExists(segment));
        static_cast<char *>(reader.data())[0] = 'r';
        QVERIFY(reader.detach());
        QVERIFY(!IpcPlant::segmentExists(segment));
        QVERIFY(!IpcPlant::semaphoreExists(semaphore));
        QVERIFY(!QFileInfo::exists(segmentFile(key)));
    }
    QVERIFY(QDir(m_runtime->path()).isEmpty());
}

// A process lets go late of a segment whose key file names a newer one by
// now (the old one was removed, or its file replaced): it removes its own
// segment and lock only. The newer segment's file stays and its lock, held
// here, keeps others out.
void TestPrivateSharedMemory::lateDetachLeavesTheNewerSegment()
{
    const QString key = QStringLiteral("Late_6_Test");
    for (const bool removedFirst : {true, false}) {
        auto old = std::make_unique<PrivateSharedMemory>(key);
        QVERIFY(old->create(64));
        int oldSegment = -1;
        int oldLock = -1;
        QVERIFY(IpcPlant::objectsOfKeyFile(segmentFile(key), &oldSegment, &oldLock));
        if (removedFirst)
            QVERIFY(old->remove());
        else
            QVERIFY(QFile::remove(segmentFile(key)));
        PrivateSharedMemory newer(key);
        QVERIFY2(newer.create(64), qPrintable(newer.errorString()));
        QVERIFY(newer.lock());

        QVERIFY(old->detach());
        old.reset();
        QVERIFY(!IpcPlant::segmentExists(oldSegment));
        QVERIFY(!IpcPlant::semaphoreExists(oldLock));
        QVERIFY(QFileInfo::exists(segmentFile(key)));
        PrivateSharedMemory other(key);
        QVERIFY2(other.attach(), qPrintable(other.errorString()));
        QVERIFY(!other.lock(50));
        QVERIFY2(other.errorString().contains(QStringLiteral("held")), qPrintable(other.errorString()));
        QVERIFY(newer.unlock());
        QVERIFY(other.lock(TestWaits::reply));
        QVERIFY(other.unlock());
    }
}

void TestPrivateSharedMemory::heldLockIsReportedNotWaitedFor()
{
    const QString key = QStringLiteral("Held_7_Test");
    PrivateSharedMemory holder(key);
    QVERIFY(holder.create(64));
    QVERIFY(holder.lock());
    PrivateSharedMemory other(key);
    QVERIFY(other.attach());
    QVERIFY(!other.lock(50));
    QCOMPARE(other.error(), QSharedMemory::LockError);
    QVERIFY2(other.errorString().contains(QStringLiteral("held")), qPrintable(other.errorString()));
    QVERIFY(holder.unlock());
    QVERIFY(other.lock(TestWaits::reply));
    QVERIFY(other.unlock());
}

void TestPrivateSharedMemory::noPrivateRuntimeFolderMakesNothing()
{
    // A link stands at the stand-in's place.
    QTemporaryDir cache(shortTemporaryFolderTemplate());
    QTemporaryDir elsewhere;
    m_environment->unset("XDG_RUNTIME_DIR");
    m_environment->set("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QVERIFY(QFile::link(elsewhere.path(), cache.filePath(QStringLiteral("RaVadur-runtime-%1").arg(::geteuid()))));
    PrivateSharedMemory memory(QStringLiteral("Nowhere_8_Test"));
    QVERIFY(memory.nativeKey().isEmpty());
    QVERIFY(!memory.create(64));
    QCOMPARE(memory.error(), QSharedMemory::KeyError);
    QVERIFY2(memory.errorString().contains(QStringLiteral("is a link")), qPrintable(memory.errorString()));
    QVERIFY(!memory.lock());
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestPrivateSharedMemory)
#include "tst_privatesharedmemory.moc"
