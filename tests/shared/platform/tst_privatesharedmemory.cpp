#include "IpcPlant.h"
#include "ScopedEnvironment.h"
#include "platform/PrivateSharedMemory.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

namespace {
union PrivateMemoryTestSemaphoreArgument {
    int val;
    struct semid_ds *buf;
};

// The System V permissions of the object a key file names.
bool permissionsOfKeyFile(const QString &file, bool segment, struct ipc_perm *permissions)
{
    const key_t key = ::ftok(QFile::encodeName(file).constData(), 'Q');
    if (key == -1)
        return false;
    if (segment) {
        struct shmid_ds state {};
        const int id = ::shmget(key, 0, 0);
        if (id == -1 || ::shmctl(id, IPC_STAT, &state) != 0)
            return false;
        *permissions = state.shm_perm;
        return true;
    }
    struct semid_ds state {};
    PrivateMemoryTestSemaphoreArgument argument {};
    argument.buf = &state;
    const int id = ::semget(key, 0, 0);
    if (id == -1 || ::semctl(id, 0, IPC_STAT, argument) != 0)
        return false;
    *permissions = state.sem_perm;
    return true;
}

// A segment of `bytes` under the key file's key, made by a child that then
// ends without removing it, as a killed program leaves one.
bool leaveSegmentOfEndedMaker(const QString &file, int bytes)
{
    const key_t key = IpcPlant::keyOfFile(file);
    if (key == -1)
        return false;
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(::shmget(key, size_t(bytes), IPC_CREAT | IPC_EXCL | 0600) == -1 ? 1 : 0);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

mode_t fileModeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}
} // namespace

// The programs' shared memory: key files in the user's private runtime
// folder, objects of mode 0600, and nothing under a key joined that another
// user made or could reach.
class TestPrivateSharedMemory : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void objectsAndKeyFilesAreTheUsersAlone();
    void whatOthersReachIsRefused_data();
    void whatOthersReachIsRefused();
    void abandonedSegmentIsMadeAnew();
    void lastToLetGoRemovesEverything();
    void heldLockIsReportedNotWaitedFor();
    void noPrivateRuntimeFolderMakesNothing();

private:
    QString segmentFile(const QString &key) const
    {
        return PrivateSharedMemory::keyFile(PrivateSharedMemory::SegmentPrefix, key);
    }
    QString semaphoreFile(const QString &key) const
    {
        return PrivateSharedMemory::keyFile(PrivateSharedMemory::SemaphorePrefix, key);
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
    for (const bool segment : {true, false}) {
        const QString file = segment ? segmentFile(key) : semaphoreFile(key);
        QCOMPARE(fileModeOf(file), mode_t(0600));
        struct ipc_perm permissions {};
        QVERIFY(permissionsOfKeyFile(file, segment, &permissions));
        QCOMPARE(permissions.mode & 0777, 0600u);
        QCOMPARE(permissions.uid, ::geteuid());
        QCOMPARE(permissions.cuid, ::geteuid());
    }

    // Joined by another object as it is.
    static_cast<char *>(made.data())[7] = 'x';
    PrivateSharedMemory joined(key);
    bool wasMade = true;
    QVERIFY(joined.makeOrJoin(4096, &wasMade));
    QVERIFY(!wasMade);
    QCOMPARE(joined.size(), 4096);
    QCOMPARE(static_cast<const char *>(joined.constData())[7], 'x');
    QCOMPARE(joined.attachments(), 2);
}

void TestPrivateSharedMemory::whatOthersReachIsRefused_data()
{
    IpcPlant::addRows("segment", IpcPlant::everyMaker(), "semaphore", IpcPlant::everyMaker());
}

void TestPrivateSharedMemory::whatOthersReachIsRefused()
{
    QFETCH(IpcPlant::Kind, kind);
    QFETCH(IpcPlant::Maker, maker);
    if (IpcPlant::needsRoot(maker) && ::geteuid() != 0)
        QSKIP("another user's objects need root");
    const QString key = QStringLiteral("Planted_2_Test");
    const bool segment = kind == IpcPlant::Kind::Segment;
    IpcPlant plant;
    QVERIFY(plant.plantUnderKey(kind, key, maker));

    const bool own = maker == IpcPlant::Maker::OwnOpenMode;
    PrivateSharedMemory victim(key);
    if (segment) {
        QVERIFY(!victim.makeOrJoin(4096));
        QVERIFY(!victim.isAttached());
    } else {
        // A leftover of the user's own is there; its lock is not.
        QVERIFY(victim.create(4096));
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!victim.lock());
        // Refused at once, never waited on: the plant is held.
        QVERIFY(waited.elapsed() < PrivateSharedMemory::kLockWaitMs);
    }
    QCOMPARE(victim.error(), QSharedMemory::PermissionDenied);
    QVERIFY2(victim.errorString().contains(QStringLiteral("refused")), qPrintable(victim.errorString()));
    QVERIFY2(victim.errorString().contains(QLatin1String(maker == IpcPlant::Maker::OwnOpenMode ? "0666" : "61003")),
             qPrintable(victim.errorString()));
    // A reader is refused alike.
    if (segment && !own) {
        QVERIFY(!victim.attach(QSharedMemory::ReadOnly));
        QCOMPARE(victim.error(), QSharedMemory::PermissionDenied);
    }
    // Never written; removed only when it is the user's own.
    QCOMPARE(plant.exists(), !own);
    if (segment && !own)
        QCOMPARE(plant.contents(), plant.planted());
    if (own) {
        // The next try makes the user's own.
        QVERIFY(segment ? victim.makeOrJoin(4096) : victim.lock());
    }
}

// Keys come from inode numbers, which the file system hands out again: a
// new key file can name the leftover of a killed program, of any size and
// any key. Nobody holds it and its maker has ended: it is made anew.
void TestPrivateSharedMemory::abandonedSegmentIsMadeAnew()
{
    const QString key = QStringLiteral("Abandoned_3_Test");
    QVERIFY(leaveSegmentOfEndedMaker(segmentFile(key), 64));
    PrivateSharedMemory memory(key);
    bool made = false;
    QVERIFY2(memory.makeOrJoin(4096, &made), qPrintable(memory.errorString()));
    QVERIFY(made);
    QCOMPARE(memory.size(), 4096);

    QVERIFY(memory.detach());

    // One whose maker still runs (here, this process) is joined.
    const key_t joinedKey = IpcPlant::keyOfFile(segmentFile(key));
    QVERIFY(joinedKey != -1);
    QVERIFY(::shmget(joinedKey, 128, IPC_CREAT | IPC_EXCL | 0600) != -1);
    PrivateSharedMemory joined(key);
    QVERIFY(joined.makeOrJoin(4096, &made));
    QVERIFY(!made);
    QCOMPARE(joined.size(), 128);
}

void TestPrivateSharedMemory::lastToLetGoRemovesEverything()
{
    const QString key = QStringLiteral("LetGo_4_Test");
    for (const bool removeFirst : {false, true}) {
        PrivateSharedMemory writer(key);
        QVERIFY(writer.create(4096));
        PrivateSharedMemory reader(key);
        QVERIFY(reader.attach());
        QVERIFY(reader.lock());
        QVERIFY(reader.unlock());
        const key_t systemKey = ::ftok(QFile::encodeName(writer.nativeKey()).constData(), 'Q');
        if (removeFirst) {
            // The writer's ring goes now: the reader keeps its mapping, nobody finds it.
            QVERIFY(writer.remove());
            QVERIFY(!PrivateSharedMemory(key).attach());
            QVERIFY(!QFileInfo::exists(semaphoreFile(key)));
        }
        QVERIFY(writer.detach());
        QCOMPARE(QFileInfo::exists(segmentFile(key)), !removeFirst);
        static_cast<char *>(reader.data())[0] = 'r';
        QVERIFY(reader.detach());
        QCOMPARE(::shmget(systemKey, 0, 0), -1);
        QVERIFY(!QFileInfo::exists(segmentFile(key)));
        QVERIFY(!QFileInfo::exists(semaphoreFile(key)));
    }
    QVERIFY(QDir(m_runtime->path()).isEmpty());
}

void TestPrivateSharedMemory::heldLockIsReportedNotWaitedFor()
{
    const QString key = QStringLiteral("Held_5_Test");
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
    // The stand-in in the shared temporary folder is squatted: a link.
    QTemporaryDir temp;
    QTemporaryDir elsewhere;
    m_environment->unset("XDG_RUNTIME_DIR");
    m_environment->set("TMPDIR", QFile::encodeName(temp.path()));
    QVERIFY(QFile::link(elsewhere.path(), temp.filePath(QStringLiteral("runtime-%1").arg(::geteuid()))));
    PrivateSharedMemory memory(QStringLiteral("Nowhere_6_Test"));
    QVERIFY(memory.nativeKey().isEmpty());
    QVERIFY(!memory.create(64));
    QCOMPARE(memory.error(), QSharedMemory::KeyError);
    QVERIFY2(memory.errorString().contains(QStringLiteral("is a link")), qPrintable(memory.errorString()));
    QVERIFY(!memory.lock());
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestPrivateSharedMemory)
#include "tst_privatesharedmemory.moc"
