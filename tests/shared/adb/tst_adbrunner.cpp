#include "FakeAdb.h"
#include "LiveProcesses.h"
#include "OtherUserClient.h"
#include "ScopedEnvironment.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "adb/AdbRunnable.h"
#include "adb/AdbServerKeeper.h"
#include "adb/AdbServerSocket.h"
#include "adb/AdbThreadPoolManager.h"
#include "bus/MessageCenter.h"
#include "platform/ChildEnvironment.h"
#include "platform/UserLocalServer.h"
#include "platform/UserRuntimeFolder.h"
#include "util/ProcessExecution.h"

#include <QMutex>
#include <QSemaphore>
#include <QStandardPaths>
#include <QtTest>

#include <memory>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {
struct Report
{
    QString uuid, nameTag, commandLine;
    QByteArray output;
};

// Collects the reports of tasks from the pool threads. A task may report
// after a failed check has left the test: it writes into a state it shares.
class Reports
{
public:
    AdbRunnable::ResultCallback callback()
    {
        return [state = m_state](const QByteArray &uuid, const QByteArray &tag, const QByteArray &line,
                                 const QByteArray &out) {
            QMutexLocker lock(&state->mutex);
            state->reports.append({QString::fromUtf8(uuid), QString::fromUtf8(tag), QString::fromUtf8(line), out});
            state->arrived.release();
        };
    }
    // Each report is an event of its own: msecs is the wait for the next one.
    bool waitFor(int count, int msecs = TestWaits::reply)
    {
        for (int i = 0; i < count; ++i) {
            if (!m_state->arrived.tryAcquire(1, msecs))
                return false;
        }
        return true;
    }
    QList<Report> all()
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->reports;
    }

private:
    struct State
    {
        QMutex mutex;
        QList<Report> reports;
        QSemaphore arrived;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

QStringList shellCall(int port, const QString &command)
{
    return {"-s", QStringLiteral("127.0.0.1:%1").arg(port), "shell", command};
}

QStringList stateCall(int port)
{
    return {"-s", QStringLiteral("127.0.0.1:%1").arg(port), "get-state"};
}

// A runtime folder of a test's own (XDG_RUNTIME_DIR): the usual one may hold
// another test's live adb server, which an end would ask to go.
class OwnRuntimeFolder
{
public:
    OwnRuntimeFolder()
    {
        if (m_folder.isValid()
            && QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            m_environment.set("XDG_RUNTIME_DIR", QFile::encodeName(m_folder.path()));
    }
    bool isValid() const { return qgetenv("XDG_RUNTIME_DIR") == QFile::encodeName(m_folder.path()); }

private:
    QTemporaryDir m_folder;
    ScopedEnvironment m_environment;
};

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mode == b.st_mode && a.st_uid == b.st_uid
        && a.st_size == b.st_size;
}
} // namespace

class TestAdbRunner : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void commandReachesPhoneShellUnchanged_data();
    void commandReachesPhoneShellUnchanged();
    void deviceStateDecidesReconnect_data();
    void deviceStateDecidesReconnect();
    void portThatIsNotANumberIsZero();
    void missingAdbReportsEmptyOutput();
    void everyPhoneAndCommandIsOneTask();
    void logoutDropsQueuedTasks();
    void startServerAnswer();
    void everyRunReachesOnlyTheUsersOwnServer();
    void stopEndsShellStepsThatFilledTheirOutput();
    void adbKeepsItsFilesInThePrivateFolder();
    void stepsThatHangAreEndedWithWhatTheyStarted();
    void serverLogStaysOutOfTheSharedFolder_data();
    void serverLogStaysOutOfTheSharedFolder();
    void aPlantAtTheLogsNameHoldsNoStart();
    // Last: the end holds for the rest of the process.
    void noServerStartsAfterTheEnd();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeAdb> m_adb;
};

void TestAdbRunner::init()
{
    m_folder.reset(new TempAppFolder);
    m_adb.reset(new FakeAdb(m_folder->path()));
    QVERIFY(m_adb->isInstalled());
}

void TestAdbRunner::cleanup()
{
    m_adb.reset();
    m_folder.reset();
}

void TestAdbRunner::commandReachesPhoneShellUnchanged_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("plain") << "wm size";
    QTest::newRow("double quotes") << "echo \"a b\" \"";
    QTest::newRow("local shell syntax") << "$(touch PWNED1); touch PWNED2 | cat > PWNED3 && `touch PWNED4`";
    QTest::newRow("several lines") << "input keyevent HOME;\ninput keyevent BACK";
    QTest::newRow("not ascii") << QStringLiteral("echo 山水");
    QTest::newRow("longer than 4096 bytes") << QString(5000, QLatin1Char('a'));
}

void TestAdbRunner::commandReachesPhoneShellUnchanged()
{
    QFETCH(QString, command);
    Reports reports;
    AdbRunnable task({"phone-1", "5555", "Phone A", command.toUtf8()}, reports.callback());
    task.setAutoDelete(false);
    task.run();

    QCOMPARE(m_adb->calls(), QList<QStringList>({stateCall(5555), shellCall(5555, command)}));
    const QList<Report> all = reports.all();
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.at(0).uuid, QString("phone-1"));
    QCOMPARE(all.at(0).nameTag, QString("Phone A"));
    QCOMPARE(all.at(0).commandLine, QStringLiteral("adb -s 127.0.0.1:5555 shell \"%1\"").arg(command));
    QCOMPARE(all.at(0).output, QByteArray("shell 5555: ") + command.toUtf8());
    for (const QString &dir : {m_folder->path(), m_folder->workingPath()}) {
        for (int i = 1; i <= 4; ++i)
            QVERIFY(!QFile::exists(QDir(dir).filePath(QStringLiteral("PWNED%1").arg(i))));
    }
}

void TestAdbRunner::deviceStateDecidesReconnect_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<bool>("reconnects");
    QTest::newRow("device and line break") << QByteArray("device\n") << false;
    QTest::newRow("blanks around") << QByteArray("  device \r\n") << false;
    QTest::newRow("offline") << QByteArray("offline\n") << true;
    QTest::newRow("case matters") << QByteArray("Device\n") << true;
    QTest::newRow("error text") << QByteArray("error: device '127.0.0.1:7001' not found\n") << true;
    QTest::newRow("nothing") << QByteArray() << true;
}

void TestAdbRunner::deviceStateDecidesReconnect()
{
    QFETCH(QByteArray, state);
    QFETCH(bool, reconnects);
    m_adb->setDeviceState(state, 7001);
    AdbRunnable::checkConnection(7001);
    QList<QStringList> expected = {stateCall(7001)};
    if (reconnects)
        expected += QList<QStringList>{{"disconnect", "127.0.0.1:7001"}, {"connect", "127.0.0.1:7001"}};
    QCOMPARE(m_adb->calls(), expected);
}

void TestAdbRunner::portThatIsNotANumberIsZero()
{
    Reports reports;
    AdbRunnable task({"id", "abc", "tag", "ls"}, reports.callback());
    task.setAutoDelete(false);
    task.run();
    QCOMPARE(m_adb->calls().last(), shellCall(0, "ls"));
    QCOMPARE(reports.all().at(0).commandLine, QString("adb -s 127.0.0.1:0 shell \"ls\""));
}

void TestAdbRunner::missingAdbReportsEmptyOutput()
{
    QVERIFY(QFile::remove(QDir(m_folder->path()).filePath("adb")));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_folder->workingPath()));
    Reports reports;
    AdbRunnable task({"id", "5555", "tag", "ls"}, reports.callback());
    task.setAutoDelete(false);
    task.run();
    qputenv("PATH", path);
    QCOMPARE(reports.all().size(), 1);
    QVERIFY(reports.all().at(0).output.isEmpty());
}

void TestAdbRunner::everyPhoneAndCommandIsOneTask()
{
    Reports reports;
    QSet<QString> expected;
    for (const QString &command : QStringList{"wm size", "wm density"}) {
        for (int phone = 0; phone < 10; ++phone) {
            const QString uuid = QStringLiteral("uuid-%1").arg(phone);
            AdbThreadPoolManager::get()->addTask(uuid, 6000 + phone, QStringLiteral("Phone %1").arg(phone), command,
                                                 reports.callback());
            expected.insert(uuid + QLatin1Char('|') + AdbRunnable::shellCommandLine(6000 + phone, command));
        }
    }
    QVERIFY(reports.waitFor(20));
    QSet<QString> seen;
    for (const Report &report : reports.all()) {
        seen.insert(report.uuid + QLatin1Char('|') + report.commandLine);
        QCOMPARE(report.nameTag, QString(report.uuid).replace("uuid-", "Phone "));
    }
    QCOMPARE(seen, expected);
    QCOMPARE(m_adb->callsWith("shell").size(), 20);
}

void TestAdbRunner::logoutDropsQueuedTasks()
{
    Reports reports;
    AdbThreadPoolManager *manager = AdbThreadPoolManager::get();
    const int total = AdbThreadPoolManager::kMaxThreads + 5;
    for (int i = 0; i < total; ++i)
        manager->addTask(QString::number(i), 8000 + i, "tag", "gate", reports.callback());
    // Every thread waits in a shell step; the last five tasks wait in the queue.
    QTRY_COMPARE_WITH_TIMEOUT(m_adb->callsWith("shell").size(), AdbThreadPoolManager::kMaxThreads, TestWaits::reply);
    MessageCenter::defaultCenter()->postModuleMessage("USER_LOGOUT", nullptr);
    QFile gate(QDir(m_folder->path()).filePath("gate"));
    QVERIFY(gate.open(QIODevice::WriteOnly));
    gate.close();

    QVERIFY(reports.waitFor(AdbThreadPoolManager::kMaxThreads, TestWaits::reply));
    QVERIFY(!reports.waitFor(1, 1000));
    QCOMPARE(reports.all().size(), AdbThreadPoolManager::kMaxThreads);
}

void TestAdbRunner::startServerAnswer()
{
    QCOMPARE(AdbRunnable::startServer(), QByteArray("* daemon started successfully\n"));
    m_adb->setStartServerAnswer("cannot bind\n");
    QCOMPARE(AdbRunnable::startServer(), QByteArray("cannot bind\n"));
    QCOMPARE(m_adb->calls().last(), QStringList{"start-server"});
}

void TestAdbRunner::everyRunReachesOnlyTheUsersOwnServer()
{
    // adb's usual server listens on TCP 5037, where every user of the machine
    // reaches it and every phone it holds; this one listens in the user's
    // private runtime folder.
    const QString socket = AdbServerSocket::path();
    QCOMPARE(socket, UserLocalServer::runtimeFolder() + "/adb-server");
    QVERIFY(UserRuntimeFolder::isPrivateFolder(QFileInfo(socket).path()));
    QCOMPARE(AdbServerSocket::spec(), "localfilesystem:" + socket);

    AdbRunnable::startServer();
    m_adb->setDeviceState("offline\n");
    Reports reports;
    AdbRunnable task({"id", "5555", "tag", "ls"}, reports.callback());
    task.setAutoDelete(false);
    task.run();
    QCOMPARE(m_adb->calls(), (QList<QStringList>{{"start-server"},
                                                 stateCall(5555),
                                                 {"disconnect", "127.0.0.1:5555"},
                                                 {"connect", "127.0.0.1:5555"},
                                                 shellCall(5555, "ls")}));
    QCOMPARE(m_adb->servers(), FakeAdb::serversOf(5, AdbServerSocket::spec()));

    // Without a private runtime folder adb is not run at all: it would start
    // a server that every user reaches.
    ScopedEnvironment environment;
    environment.set("XDG_RUNTIME_DIR", "/");
    QFile notAFolder(m_folder->path() + QStringLiteral("/RaVadur-runtime-%1").arg(::geteuid()));
    QVERIFY(notAFolder.open(QIODevice::WriteOnly));
    environment.set("XDG_CACHE_HOME", QFile::encodeName(m_folder->path()));
    QVERIFY(AdbServerSocket::command({"start-server"}).isEmpty());
    QVERIFY(AdbRunnable::startServer().isEmpty());
    AdbRunnable::checkConnection(5555);
    QCOMPARE(m_adb->calls().size(), 5);
}

void TestAdbRunner::stopEndsShellStepsThatFilledTheirOutput()
{
    Reports reports;
    QElapsedTimer timer;
    timer.start();
    AdbThreadPoolManager::get()->addTask("flooder", 9001, "tag", "flood", reports.callback());
    AdbThreadPoolManager::get()->addTask("quiet", 9002, "tag", "sleep 800", reports.callback());
    // The flood registers its process only once its output is full; the quiet
    // command is never registered and ends by itself.
    int arrived = 0;
    while (arrived < 2 && timer.elapsed() < TestWaits::reply) {
        terminateWaitedThread();
        if (reports.waitFor(1, 50))
            ++arrived;
    }
    QCOMPARE(arrived, 2);
    QMap<QString, QByteArray> outputs;
    for (const Report &report : reports.all())
        outputs.insert(report.uuid, report.output);
    QCOMPARE(outputs.value("flooder").size(), AdbRunnable::kShellReadLimit);
    QCOMPARE(outputs.value("quiet"), QByteArray("shell 9002: sleep 800"));
}

// adb writes a server's log to $TMPDIR/adb.<user id>.log, and newer adb to
// $ANDROID_ADB_LOG_PATH: every adb run gets both in the user's private
// folder, whatever the program was given; the second names the folder
// itself, which no server adb forks can open as its log.
void TestAdbRunner::adbKeepsItsFilesInThePrivateFolder()
{
    ScopedEnvironment environment;
    environment.set("TMPDIR", "/tmp");
    environment.set("ANDROID_ADB_LOG_PATH", "/tmp/adb.log");
    AdbRunnable::startServer();
    Reports reports;
    AdbRunnable task({ "id", "5555", "tag", "ls" }, reports.callback());
    task.setAutoDelete(false);
    task.run();

    const QString folder = ChildEnvironment::tempFolder();
    QCOMPARE(folder, UserLocalServer::runtimeFolder() + "/tmp");
    QVERIFY(UserRuntimeFolder::isPrivateFolder(folder));
    QCOMPARE(ChildEnvironment::adbLogPath(), folder + QStringLiteral("/adb.%1.log").arg(::geteuid()));
    const QList<QPair<QString, QString>> seen = m_adb->environments();
    QCOMPARE(seen.size(), 3);
    for (const auto &run : seen)
        QCOMPARE(run, qMakePair(folder, folder));
}

// adb starts its server in any of its steps, and a start can hang (a named
// pipe at its log's name): the step is ended after its time, with the
// server it started, and the task reports that adb did not answer instead
// of waiting for ever in the phone's shell.
void TestAdbRunner::stepsThatHangAreEndedWithWhatTheyStarted()
{
    m_adb->setHanging(true);
    Reports reports;
    AdbThreadPoolManager::get()->addTask("phone", 5555, "tag", "getprop", reports.callback());
    QElapsedTimer clock;
    clock.start();
    const QByteArray started = AdbRunnable::startServer();
    QVERIFY(reports.waitFor(1, TestWaits::reply));
    const qint64 took = clock.elapsed();
    QVERIFY2(took >= AdbRunnable::kStepTimeoutMs - 1000 && took < TestWaits::reply,
             qPrintable(QString::number(took)));
    QVERIFY(!started.contains("started successfully"));
    QCOMPARE(reports.all().at(0).output, AdbRunnable::noAnswerOutput());
    // The start and the device-state query, in either order; no shell step.
    const QList<QStringList> calls = m_adb->calls();
    QCOMPARE(calls.size(), 2);
    QVERIFY(calls.contains(QStringList { "start-server" }) && calls.contains(stateCall(5555)));
    // Each hung run and the server it started.
    QCOMPARE(m_adb->hungProcesses().size(), 4);
    QTRY_VERIFY(m_adb->hungProcessesEnded());
    m_adb->setHanging(false);
}

// A plant at adb's old log place, the shared temporary folder, no longer
// decides whether the user's adb server starts: the log is written in the
// user's private folder and the plant stays as it was. Real adb.
void TestAdbRunner::serverLogStaysOutOfTheSharedFolder_data()
{
    QTest::addColumn<QString>("plant");
    QTest::newRow("named pipe (held the start for ever)") << "fifo";
    QTest::newRow("another user's private file (the server died)") << "other";
    QTest::newRow("another user's open file (read the log)") << "open";
    QTest::newRow("link to a file of the user's (appended the log to it)") << "link";
}

void TestAdbRunner::serverLogStaysOutOfTheSharedFolder()
{
    QFETCH(QString, plant);
    if (QStandardPaths::findExecutable(QStringLiteral("adb")).isEmpty())
        QSKIP("adb is not installed");
    if ((plant == "other" || plant == "open") && !OtherUserClient::canRun())
        QSKIP("only root can plant another user's file");
    QVERIFY(QFile::remove(m_folder->filePath("adb")));
    OwnRuntimeFolder runtime;
    QVERIFY(runtime.isValid());
    // A shared temporary folder of the test's own, like /tmp: anyone may
    // create a name there. It is what adb used when started with the
    // program's own $TMPDIR.
    QTemporaryDir shared;
    QTemporaryDir home;
    QVERIFY(shared.isValid() && home.isValid());
    QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    ScopedEnvironment environment;
    environment.set("TMPDIR", QFile::encodeName(shared.path()));
    environment.set("HOME", QFile::encodeName(home.path()));
    environment.unset("ANDROID_ADB_LOG_PATH");
    const QByteArray planted
        = QFile::encodeName(shared.filePath(QStringLiteral("adb.%1.log").arg(::geteuid())));
    const QString usersFile = home.filePath("notes");
    {
        QFile notes(usersFile);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("mine\n");
    }
    if (plant == "fifo") {
        QCOMPARE(::mkfifo(planted.constData(), 0666), 0);
    } else if (plant == "link") {
        QCOMPARE(::symlink(QFile::encodeName(usersFile).constData(), planted.constData()), 0);
    } else {
        QFile file(QFile::decodeName(planted));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(::chown(planted.constData(), OtherUserClient::kUser, OtherUserClient::kUser), 0);
        QCOMPARE(::chmod(planted.constData(), plant == "other" ? 0600 : 0666), 0);
    }
    struct stat before
    {
    };
    QCOMPARE(::lstat(planted.constData(), &before), 0);
    // The console's server, which it keeps as its child.
    AdbServerKeeper::keepInThisProcess();
    auto stop = qScopeGuard([] { AdbServerKeeper::resetForTests(); });

    QElapsedTimer clock;
    clock.start();
    const QByteArray started = AdbRunnable::startServer();
    QVERIFY2(!started.contains("error"), started.constData());
    QVERIFY(AdbServerKeeper::serverProcessId() > 0);
    QVERIFY(clock.elapsed() < AdbRunnable::kStepTimeoutMs);
    QVERIFY(!UserLocalServer::isDeadSocket(AdbServerSocket::path()));
    QVERIFY(
        !askAdb({ "devices" }, AdbRunnable::kStepReadLimit, AdbRunnable::kStepTimeoutMs).output.isEmpty());

    struct stat log
    {
    };
    const QByteArray own = QFile::encodeName(ChildEnvironment::adbLogPath());
    QCOMPARE(::lstat(own.constData(), &log), 0);
    QVERIFY(S_ISREG(log.st_mode));
    QCOMPARE(log.st_uid, ::geteuid());
    QVERIFY(log.st_size > 0);
    QVERIFY(UserRuntimeFolder::isPrivateFolder(QFileInfo(QFile::decodeName(own)).path()));
    struct stat after
    {
    };
    QCOMPARE(::lstat(planted.constData(), &after), 0);
    QVERIFY(sameFile(before, after));
    QFile notes(usersFile);
    QVERIFY(notes.open(QIODevice::ReadOnly));
    QCOMPARE(notes.readAll(), QByteArray("mine\n"));
    QCOMPARE(
        QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList { QFileInfo(QFile::decodeName(planted)).fileName() });
    QCOMPARE(::unlink(planted.constData()), 0);
}

// A named pipe at the log's name in the user's own folder, which only the
// user can make, held the server's start until its time was up; the server
// now writes nowhere then, and starts. Real adb.
void TestAdbRunner::aPlantAtTheLogsNameHoldsNoStart()
{
    if (QStandardPaths::findExecutable(QStringLiteral("adb")).isEmpty())
        QSKIP("adb is not installed");
    QVERIFY(QFile::remove(m_folder->filePath("adb")));
    OwnRuntimeFolder runtime;
    QTemporaryDir home;
    QVERIFY(runtime.isValid() && home.isValid());
    ScopedEnvironment environment;
    environment.set("HOME", QFile::encodeName(home.path()));
    const QByteArray log = QFile::encodeName(ChildEnvironment::adbLogPath());
    QVERIFY(!log.isEmpty());
    QCOMPARE(::mkfifo(log.constData(), 0600), 0);
    AdbServerKeeper::keepInThisProcess();
    auto stop = qScopeGuard([] { AdbServerKeeper::resetForTests(); });

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(AdbServerKeeper::ensureServing(), AdbServerKeeper::Outcome::Serving);
    QVERIFY2(clock.elapsed() < AdbRunnable::kStepTimeoutMs, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(
        askAdb({ "devices" }, AdbRunnable::kStepReadLimit, AdbRunnable::kStepTimeoutMs).output.contains("List of"));
    struct stat planted
    {
    };
    QCOMPARE(::lstat(log.constData(), &planted), 0);
    QVERIFY(S_ISFIFO(planted.st_mode));
    stop.dismiss();
    AdbServerKeeper::resetForTests();
    QCOMPARE(liveProcessesNaming(AdbServerSocket::spec()), QList<qint64>());
    QCOMPARE(::unlink(log.constData()), 0);
}

void TestAdbRunner::noServerStartsAfterTheEnd()
{
    // A start still on the pool when the console ends would leave a server
    // that outlives it; one that hangs would hold the end for ever.
    OwnRuntimeFolder runtime;
    QVERIFY(runtime.isValid());
    m_adb->setHanging(true);
    Reports reports;
    AdbThreadPoolManager::get()->addTask("phone", 5555, "tag", "getprop", reports.callback());
    QByteArray started = "not yet";
    std::thread start([&started] { started = AdbRunnable::startServer(); });
    auto join = qScopeGuard([&start] { start.join(); });
    QTRY_COMPARE(m_adb->hungProcesses().size(), 4);

    QElapsedTimer clock;
    clock.start();
    AdbRunnable::stopServer();
    const qint64 took = clock.elapsed();
    QVERIFY2(took < AdbRunnable::kStepTimeoutMs - 2000, qPrintable(QString::number(took)));
    QTRY_VERIFY(m_adb->hungProcessesEnded());
    QVERIFY(reports.waitFor(1, TestWaits::reply));
    QCOMPARE(reports.all().at(0).output, AdbRunnable::noAnswerOutput());
    join.dismiss();
    start.join();
    QVERIFY(!started.contains("started successfully"));
    const int runs = m_adb->calls().size();
    QCOMPARE(runs, 2);

    // Nothing starts adb any more: no server, no step, no shell.
    m_adb->setHanging(false);
    QVERIFY(AdbRunnable::startServer().isEmpty());
    AdbRunnable::checkConnection(5555);
    AdbThreadPoolManager::get()->addTask("later", 5556, "tag", "ls", reports.callback());
    QVERIFY(reports.waitFor(1, TestWaits::reply));
    QVERIFY(reports.all().at(1).output.isEmpty());
    QVERIFY(askAdb({ "devices" }, AdbRunnable::kStepReadLimit, 1000).output.isEmpty());
    QCOMPARE(m_adb->calls().size(), runs);
}

QTEST_GUILESS_MAIN(TestAdbRunner)
#include "tst_adbrunner.moc"
