#include "FakeAdb.h"
#include "LiveProcesses.h"
#include "ScopedEnvironment.h"
#include "TempAppFolder.h"
#include "TestPrograms.h"
#include "TestWaits.h"
#include "adb/AdbRunnable.h"
#include "adb/AdbServerKeeper.h"
#include "adb/AdbServerSocket.h"
#include "platform/ChildEnvironment.h"
#include "platform/ProcessControl.h"
#include "platform/UserLocalServer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QtTest>

#include <csignal>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// A runtime folder and home of the test's own: the usual runtime folder may
// hold another test's adb server, which a keeper would end.
class KeeperTestFolders
{
public:
    KeeperTestFolders()
    {
        if (m_runtime.isValid() && m_home.isValid()
            && QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            m_environment.set("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
            m_environment.set("HOME", QFile::encodeName(m_home.path()));
        }
    }
    bool isValid() const { return qgetenv("XDG_RUNTIME_DIR") == QFile::encodeName(m_runtime.path()); }
    QString home() const { return m_home.path(); }

private:
    QTemporaryDir m_runtime;
    QTemporaryDir m_home;
    ScopedEnvironment m_environment;
};

// The test's folders and a fake adb in an application folder of its own. A
// hanging adb is let go at the end, so that what it started ends.
class KeeperFakeAdb
{
public:
    enum Start { Answering, Hanging };

    explicit KeeperFakeAdb(Start start = Answering)
        : m_hanging(start == Hanging)
    {
        if (isValid() && m_hanging)
            m_adb.setHanging(true);
    }
    ~KeeperFakeAdb()
    {
        if (m_hanging)
            m_adb.setHanging(false);
    }
    KeeperFakeAdb(const KeeperFakeAdb &) = delete;
    KeeperFakeAdb &operator=(const KeeperFakeAdb &) = delete;

    bool isValid() const { return m_folders.isValid() && m_adb.isInstalled(); }
    FakeAdb &adb() { return m_adb; }

private:
    KeeperTestFolders m_folders;
    TempAppFolder m_app;
    FakeAdb m_adb { m_app.path() };
    const bool m_hanging;
};

QByteArray keeperAdb(const QStringList &arguments)
{
    return askAdb(arguments, AdbRunnable::kStepReadLimit, AdbRunnable::kStepTimeoutMs).output;
}

bool machineHasAdb()
{
    return !QStandardPaths::findExecutable(QStringLiteral("adb")).isEmpty();
}
} // namespace

// The user's adb server as the console keeps it: its own child, which no
// other adb run can replace with one that outlives it, and which never
// adopts a server an earlier console left.
class TestAdbServerKeeper : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void noOtherRunStartsAServer();
    void theServerIsTheKeepersChildAndComesBack();
    void aServerFoundAtTheSocketIsEndedNotAdopted();
    void aStartThatHangsIsEndedInTime();
    void theEndCutsAStartShortAndNoneStartsAfter();
    void theEndEndsTheServer();
};

void TestAdbServerKeeper::cleanup()
{
    AdbServerKeeper::resetForTests();
    AdbServerKeeper::setTimeoutsForTests(AdbServerKeeper::kStartTimeoutMs, AdbServerKeeper::kEndWaitMs);
}

// adb forks a server of its own when it finds none, and that server lives
// on after every program: a run of the phone window, or the user's shell in
// the console's terminal, after the console had ended. Real adb.
void TestAdbServerKeeper::noOtherRunStartsAServer()
{
    if (!machineHasAdb())
        QSKIP("adb is not installed");
    KeeperTestFolders folders;
    QVERIFY(folders.isValid());
    QVERIFY(!AdbServerKeeper::keepsServer());

    QVERIFY(!AdbRunnable::startServer().contains("started successfully"));
    const QByteArray devices = keeperAdb({ "devices" });
    QVERIFY2(!devices.contains("List of devices"), devices.constData());
    QVERIFY(UserLocalServer::listenerPid(AdbServerSocket::path()) == 0);
    QCOMPARE(liveProcessesNaming(AdbServerSocket::spec()), QList<qint64>());
}

void TestAdbServerKeeper::theServerIsTheKeepersChildAndComesBack()
{
    if (!machineHasAdb())
        QSKIP("adb is not installed");
    KeeperTestFolders folders;
    QVERIFY(folders.isValid());
    AdbServerKeeper::keepInThisProcess();

    QVERIFY(keeperAdb({ "devices" }).contains("List of devices"));
    const qint64 server = AdbServerKeeper::serverProcessId();
    QVERIFY(server > 0);
    QCOMPARE(UserLocalServer::listenerPid(AdbServerSocket::path()), server);
    QCOMPARE(ProcessControl::instance()->parentPid(server), qint64(::getpid()));
    // Its log is a file of the user's alone in the private folder.
    struct stat log {};
    QCOMPARE(::lstat(QFile::encodeName(ChildEnvironment::adbLogPath()).constData(), &log), 0);
    QVERIFY(S_ISREG(log.st_mode));
    QCOMPARE(log.st_mode & 07777, mode_t(0600));
    // Kept, not started again.
    QVERIFY(keeperAdb({ "devices" }).contains("List of devices"));
    QCOMPARE(AdbServerKeeper::serverProcessId(), server);

    // The user's shell ends it; the next run of the keeper's starts it anew.
    keeperAdb({ "kill-server" });
    QTRY_VERIFY(!isLiveProcess(server));
    QVERIFY(keeperAdb({ "devices" }).contains("List of devices"));
    const qint64 again = AdbServerKeeper::serverProcessId();
    QVERIFY(again > 0 && again != server);
    QCOMPARE(ProcessControl::instance()->parentPid(again), qint64(::getpid()));
}

// A console killed on an older version left its server running, knowing the
// relay ports it had reached; the next console adopted it with all of them.
// Real adb.
void TestAdbServerKeeper::aServerFoundAtTheSocketIsEndedNotAdopted()
{
    if (!machineHasAdb())
        QSKIP("adb is not installed");
    KeeperTestFolders folders;
    QVERIFY(folders.isValid());
    // The old server, as adb forks it for itself, and an address it holds.
    QTcpServer oldRelayPort;
    QVERIFY(oldRelayPort.listen(QHostAddress::LocalHost));
    const QString oldDevice = QStringLiteral("127.0.0.1:%1").arg(oldRelayPort.serverPort());
    QProcessEnvironment older = QProcessEnvironment::systemEnvironment();
    older.insert(QStringLiteral("ANDROID_ADB_LOG_PATH"), folders.home() + QStringLiteral("/old-server.log"));
    QProcess start;
    start.setProcessEnvironment(older);
    start.start(QStringLiteral("adb"), AdbServerSocket::command({ "start-server" }).mid(1));
    QVERIFY(start.waitForFinished(TestWaits::reply));
    // adb waits for the device's answer, which never comes; the server
    // holds the address meanwhile, and after.
    QProcess connect;
    connect.setProcessEnvironment(older);
    connect.start(QStringLiteral("adb"), AdbServerSocket::command({ "connect", oldDevice }).mid(1));
    auto endConnect = qScopeGuard([&connect] { TestPrograms::stop(connect); });
    const qint64 old = UserLocalServer::listenerPid(AdbServerSocket::path());
    QVERIFY(old > 0);
    auto killOld = qScopeGuard([old] {
        if (isLiveProcess(old))
            ::kill(pid_t(old), SIGKILL);
    });
    QTRY_VERIFY(keeperAdb({ "devices" }).contains(oldDevice.toUtf8()));

    AdbServerKeeper::keepInThisProcess();
    const QByteArray devices = keeperAdb({ "devices" });
    QVERIFY2(devices.contains("List of devices") && !devices.contains(oldDevice.toUtf8()), devices.constData());
    QTRY_VERIFY(!isLiveProcess(old));
    const qint64 kept = AdbServerKeeper::serverProcessId();
    QCOMPARE(UserLocalServer::listenerPid(AdbServerSocket::path()), kept);
    QCOMPARE(ProcessControl::instance()->parentPid(kept), qint64(::getpid()));
}

// A start that never answers is ended at its time, with what it started,
// and the run reports that adb did not answer.
void TestAdbServerKeeper::aStartThatHangsIsEndedInTime()
{
    KeeperFakeAdb keeper(KeeperFakeAdb::Hanging);
    QVERIFY(keeper.isValid());
    FakeAdb &adb = keeper.adb();
    AdbServerKeeper::setTimeoutsForTests(500, 500);
    AdbServerKeeper::keepInThisProcess();

    const AdbAnswer answer = askAdb({ "devices" }, AdbRunnable::kStepReadLimit, AdbRunnable::kStepTimeoutMs);
    QVERIFY(answer.cut);
    QCOMPARE(answer.output, AdbRunnable::noAnswerOutput());
    // Only the server's start ran: the server and what it forked.
    QCOMPARE(adb.calls(), (QList<QStringList> { { "nodaemon", "server" } }));
    QCOMPARE(adb.hungProcesses().size(), 2);
    QTRY_VERIFY(adb.hungProcessesEnded());
}

void TestAdbServerKeeper::theEndCutsAStartShortAndNoneStartsAfter()
{
    KeeperFakeAdb keeper(KeeperFakeAdb::Hanging);
    QVERIFY(keeper.isValid());
    FakeAdb &adb = keeper.adb();
    AdbServerKeeper::keepInThisProcess();

    AdbAnswer answer;
    answer.answered = true;
    std::thread run([&answer] { answer = askAdb({ "devices" }, AdbRunnable::kStepReadLimit, -1); });
    auto join = qScopeGuard([&run] { run.join(); });
    QTRY_COMPARE(adb.hungProcesses().size(), 2);
    QElapsedTimer clock;
    clock.start();
    AdbServerKeeper::end();
    QVERIFY2(clock.elapsed() < AdbServerKeeper::kStartTimeoutMs / 2, qPrintable(QString::number(clock.elapsed())));
    join.dismiss();
    run.join();
    QVERIFY(!answer.answered);
    QVERIFY(answer.output.isEmpty());
    QTRY_VERIFY(adb.hungProcessesEnded());

    // Nothing starts adb any more.
    adb.setHanging(false);
    QCOMPARE(AdbServerKeeper::ensureServing(), AdbServerKeeper::Outcome::Ended);
    QVERIFY(keeperAdb({ "devices" }).isEmpty());
    QCOMPARE(adb.calls().size(), 1);
}

// The console's end asks its server to end, and removes its socket.
// (AdbRunnable::stopServer, which the console calls, would also close every
// adb run of the test's process.)
void TestAdbServerKeeper::theEndEndsTheServer()
{
    KeeperFakeAdb keeper;
    QVERIFY(keeper.isValid());
    FakeAdb &adb = keeper.adb();
    AdbServerKeeper::keepInThisProcess();

    QCOMPARE(AdbServerKeeper::ensureServing(), AdbServerKeeper::Outcome::Serving);
    const qint64 server = AdbServerKeeper::serverProcessId();
    QVERIFY(isLiveProcess(server));
    QCOMPARE(adb.calls(), (QList<QStringList> { { "nodaemon", "server" } }));
    QCOMPARE(adb.servers(), FakeAdb::serversOf(1, AdbServerSocket::spec()));

    AdbServerKeeper::end();
    QVERIFY(!isLiveProcess(server));
    QCOMPARE(AdbServerKeeper::serverProcessId(), qint64(0));
    QVERIFY(!QFileInfo::exists(AdbServerSocket::path()));
}

QTEST_GUILESS_MAIN(TestAdbServerKeeper)
#include "tst_adbserverkeeper.moc"
