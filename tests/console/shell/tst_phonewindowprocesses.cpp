#include "ScopedEnvironment.h"
#include "TempAppFolder.h"
#include "TestPrograms.h"
#include "UnixSocketFiles.h"
#include "config/DevodGlobals.h"
#include "platform/DescriptorLimit.h"
#include "platform/PrivateSharedMemory.h"
#include "platform/ProcessControl.h"
#include "platform/SharedMemoryKeys.h"
#include "platform/UserLocalServer.h"
#include "util/PhoneWindowInstance.h"
#include "util/ProgramLogFile.h"
#include "shell/ConsoleLog.h"
#include "ConsoleLogFile.h"
#include "FakeFirstInstance.h"
#include "shell/PhoneWindowProcesses.h"
#include "TestWaits.h"

#include <QDir>
#include <QThread>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <csignal>
#include <sys/resource.h>

#include <utility>
#include <unistd.h>

namespace {
class FakeProcesses : public ProcessControl
{
public:
    QMap<qint64, QString> running;
    QList<qint64> terminated;
    QString executablePath(qint64 pid) const override { return running.value(pid); }
    bool terminate(qint64 pid) override
    {
        terminated << pid;
        return running.remove(pid) > 0;
    }
};

// Windows that hear the request to end: the listening ones end by themselves.
class AskingProcesses : public FakeProcesses
{
public:
    QList<qint64> listening;
    QList<qint64> asked;
    bool askToEnd(qint64 pid) override
    {
        asked << pid;
        if (listening.contains(pid))
            running.remove(pid);
        return true;
    }
};

// A runtime folder of the test's own, as $XDG_RUNTIME_DIR, where the
// windows' sockets and shared memory files lie.
class PhoneWindowTestRuntime
{
public:
    PhoneWindowTestRuntime()
    {
        if (m_folder.isValid())
            m_environment.set("XDG_RUNTIME_DIR", QFile::encodeName(m_folder.path()));
    }
    bool isValid() const { return m_folder.isValid(); }
    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    ScopedEnvironment m_environment;
};
} // namespace

class TestPhoneWindowProcesses : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { ProcessControl::setInstance(nullptr); }
    void endsOnlyOwnPhoneWindows();
    void windowsAreAskedBeforeTheyAreEnded();
    void linuxControlSeesAndEndsAChild();
    void ringsOfKilledWindowsGoAtTheNextStart();
    void leftoversOfEndedWindowsGo();
    void windowOutputGoesToTheLogOnly();
    void openedAndClosedWindowsAreLoggedOnce_data();
    void openedAndClosedWindowsAreLoggedOnce();
    void windowsEndedWithTheConsoleAreLoggedOnce();
    void aPhoneHasOneWindow();
    void aWindowThatDoesNotComeUpIsEndedAndReported();
    void aWindowThatCannotStartSaysWhy_data();
    void aWindowThatCannotStartSaysWhy();
    void windowsStartWithTheLimitTheConsoleWasGiven();
};

void TestPhoneWindowProcesses::endsOnlyOwnPhoneWindows()
{
    auto *fake = new FakeProcesses;
    fake->running = {{100, "/opt/app/Ziroza"}, {101, "/opt/app/ZIROZA"}, {102, "/usr/bin/bash"},
                     {200, "/opt/other-user/Ziroza"}};
    ProcessControl::setInstance(fake);
    PhoneWindowProcesses processes;
    processes.add(100);
    processes.add(101);
    processes.add(101);
    // 102: the id of an ended window, handed to another program since.
    processes.add(102);
    processes.add(103);
    QCOMPARE(processes.pids(), QList<qint64>({100, 101, 102, 103}));
    processes.remove(103);
    QCOMPARE(processes.killAll("Ziroza"), 2);
    QCOMPARE(fake->terminated, QList<qint64>({100, 101}));
    QVERIFY(fake->running.contains(200));
    QVERIFY(processes.pids().isEmpty());
}

void TestPhoneWindowProcesses::windowsAreAskedBeforeTheyAreEnded()
{
    auto *fake = new AskingProcesses;
    fake->running = {{100, "/opt/app/Ziroza"}, {101, "/opt/app/Ziroza"}};
    fake->listening = {100};
    ProcessControl::setInstance(fake);
    PhoneWindowProcesses processes;
    processes.add(100);
    processes.add(101);
    QCOMPARE(processes.killAll("Ziroza", 200), 2);
    QCOMPARE(fake->asked, QList<qint64>({100, 101}));
    // Only the one that went on running is ended, once its grace ran out.
    QCOMPARE(fake->terminated, QList<qint64>({101}));
}

void TestPhoneWindowProcesses::linuxControlSeesAndEndsAChild()
{
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(child.waitForStarted(TestWaits::programShown));
    ProcessControl *control = ProcessControl::instance();
    QCOMPARE(QFileInfo(control->executablePath(child.processId())).fileName(), QStringLiteral("sleep"));
    PhoneWindowProcesses processes;
    processes.add(child.processId());
    QCOMPARE(processes.killAll("Ziroza"), 0);
    QCOMPARE(child.state(), QProcess::Running);
    processes.add(child.processId());
    QCOMPARE(processes.killAll("SLEEP"), 1);
    QVERIFY(child.waitForFinished(TestWaits::programShown));
    QVERIFY(control->executablePath(999999999).isEmpty());
}

void TestPhoneWindowProcesses::ringsOfKilledWindowsGoAtTheNextStart()
{
    // The key files live in the user's runtime folder.
    PhoneWindowTestRuntime runtime;
    QVERIFY(runtime.isValid());
    // Killed windows' microphone ring, input-sync ring and camera segment.
    QProcess killedWindow;
    killedWindow.start(TestPrograms::path(QStringLiteral("leftover_ring")), {QString::fromLatin1(projectName)});
    QVERIFY(killedWindow.waitForFinished(TestWaits::programShown));
    QCOMPARE(killedWindow.exitCode(), 0);
    for (const QString &key : {SharedMemoryKeys::inputSyncRing(projectName, QStringLiteral("phone-1")),
                               SharedMemoryKeys::cameraFrames(projectName)}) {
        QProcess killed;
        killed.start(TestPrograms::path(QStringLiteral("ipcleftover")), {key});
        QVERIFY(killed.waitForFinished(TestWaits::programShown));
        QCOMPARE(killed.exitCode(), 0);
    }
    // A running window's ring, and a file of another program.
    PrivateSharedMemory running(SharedMemoryKeys::microphoneRing(projectName, QCoreApplication::applicationPid()));
    QVERIFY(running.create(4096));
    PrivateSharedMemory other(QStringLiteral("SomeoneElsesSegment"));
    QVERIFY(other.create(4096));
    const QDir folder(runtime.path());
    const QStringList before = folder.entryList(QDir::Files | QDir::System);
    QCOMPARE(before.size(), 5);

    QCOMPARE(PhoneWindowProcesses::removeLeftRings().size(), 3);
    const QStringList after = folder.entryList(QDir::Files | QDir::System);
    QCOMPARE(after.size(), 2);
    QVERIFY(running.isAttached());
    for (const QString &name : after)
        QVERIFY2(name.contains(QStringLiteral("AudioSharedMemory")) || name.contains(QStringLiteral("SomeoneElses")),
                 qPrintable(name));
    QVERIFY(PhoneWindowProcesses::removeLeftRings().isEmpty());
}

void TestPhoneWindowProcesses::leftoversOfEndedWindowsGo()
{
    PhoneWindowTestRuntime runtime;
    QVERIFY(runtime.isValid());
    const QString sockets = UserLocalServer::runtimeFolder();
    QVERIFY(!sockets.isEmpty());
    // A killed window's single-instance socket, and a running window's.
    const QString killed = sockets + QStringLiteral("/RodePhone_killed");
    QVERIFY(plantDeadSocket(killed));
    QLocalServer running;
    QVERIFY(running.listen(sockets + QStringLiteral("/RodePhone_running")));
    // The sound library's folder, left empty when no sound server ran.
    const QString sound = runtime.filePath(QStringLiteral("pulse"));
    QVERIFY(QDir().mkdir(sound));

    const QStringList removed = PhoneWindowProcesses::removeLeftovers();
    QVERIFY2(removed.contains(killed) && removed.contains(sound), qPrintable(removed.join(' ')));
    QVERIFY(!QFileInfo::exists(killed));
    QVERIFY(!QFileInfo::exists(sound));
    QVERIFY(QFileInfo::exists(running.fullServerName()));

    // A sound server's folder holds its socket: it stays, as does what is not
    // a folder of the user's own.
    QVERIFY(QDir().mkdir(sound));
    QVERIFY(plantDeadSocket(sound + QStringLiteral("/native")));
    QVERIFY(PhoneWindowProcesses::removeLeftovers().isEmpty());
    QVERIFY(QFileInfo::exists(sound));
    QVERIFY(QDir(sound).removeRecursively());
    QVERIFY(QFile::link(runtime.filePath(QStringLiteral("elsewhere")), sound));
    QVERIFY(QDir().mkdir(runtime.filePath(QStringLiteral("elsewhere"))));
    QVERIFY(PhoneWindowProcesses::removeLeftovers().isEmpty());
    QVERIFY(QFileInfo(sound).isSymLink());
}

void TestPhoneWindowProcesses::windowOutputGoesToTheLogOnly()
{
    // The console's standard output is its user's terminal: a second start
    // of a running window says what it did there no more.
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString log = tmp.filePath(QStringLiteral("log/Marlot.log"));
    ProgramLogFile::use(log);
    int heard[2];
    QCOMPARE(::pipe2(heard, O_CLOEXEC | O_NONBLOCK), 0);
    const int standardOutput = ::dup(STDOUT_FILENO);
    QVERIFY(standardOutput >= 0);
    QVERIFY(::dup2(heard[1], STDOUT_FILENO) >= 0);
    bool putBack = false;
    const auto restore = [&] {
        if (std::exchange(putBack, true))
            return;
        ::dup2(standardOutput, STDOUT_FILENO);
        ::close(standardOutput);
        ::close(heard[1]);
        ProgramLogFile::use(QString());
    };
    auto guard = qScopeGuard([&] {
        restore();
        ::close(heard[0]);
    });
    // The console's own handler: its lines go to the log and standard error.
    const QtMessageHandler previous = qInstallMessageHandler(messageHandler);
    auto handler = qScopeGuard([previous] { qInstallMessageHandler(previous); });

    PhoneWindowProcesses processes;
    QSignalSpy finished(&processes, &PhoneWindowProcesses::windowFinished);
    processes.start(QStringLiteral("phone-1"), QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("echo 'The window of this phone already runs and was brought to the front.'; "
                                    "printf 'no line end'")},
                    "start text");
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, TestWaits::programShown);
    restore();
    char byte = 0;
    // Every writer is gone: an empty pipe reads as its end.
    QCOMPARE(::read(heard[0], &byte, 1), ssize_t(0));

    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains(PhoneWindowProcesses::windowOutputLogLine(
                 QStringLiteral("phone-1"),
                 QStringLiteral("The window of this phone already runs and was brought to the front."))),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("phone-1: no line end")), qPrintable(text));
}

void TestPhoneWindowProcesses::openedAndClosedWindowsAreLoggedOnce_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("lines");  // in order, as the log ends them
    const QString opened = QStringLiteral("phone window of phone-7 opened (process ");
    QTest::newRow("closed") << "/bin/sh" << "exit 0"
                            << QStringList{opened, PhoneWindowProcesses::windowClosedLine("phone-7", 0, false)};
    QTest::newRow("closed with an exit code")
        << "/bin/sh" << "exit 3" << QStringList{opened, PhoneWindowProcesses::windowClosedLine("phone-7", 3, false)};
    QTest::newRow("killed") << "/bin/sh" << "kill -9 $$"
                            << QStringList{opened, PhoneWindowProcesses::windowClosedLine("phone-7", 0, true)};
    QTest::newRow("never started") << "/nonexistent/Ziroza" << "exit 0"
                                   << QStringList{QStringLiteral("phone window of phone-7 did not start: ")};
}

void TestPhoneWindowProcesses::openedAndClosedWindowsAreLoggedOnce()
{
    QFETCH(QString, program);
    QFETCH(QString, script);
    QFETCH(QStringList, lines);
    // At the log level a user has by default.
    TempAppFolder folder;
    ConsoleLogFile log;

    PhoneWindowProcesses processes;
    QSignalSpy finished(&processes, &PhoneWindowProcesses::windowFinished);
    QSignalSpy failed(&processes, &PhoneWindowProcesses::windowStartFailed);
    processes.start(QStringLiteral("phone-7"), program, {QStringLiteral("-c"), script}, "start text");
    QTRY_COMPARE_WITH_TIMEOUT(finished.size() + failed.size(), 1, TestWaits::programShown);
    log.stop();

    const QStringList logged = log.linesWith(QStringLiteral("phone window of phone-7"));
    QCOMPARE(logged.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(logged.at(i).contains(lines.at(i)), qPrintable(logged.at(i)));
    if (!finished.isEmpty())
        QVERIFY2(QRegularExpression(QStringLiteral("opened \\(process [1-9][0-9]*\\)$")).match(logged.first()).hasMatch(),
                 qPrintable(logged.first()));
}

void TestPhoneWindowProcesses::windowsEndedWithTheConsoleAreLoggedOnce()
{
    TempAppFolder folder;
    ConsoleLogFile log;

    PhoneWindowProcesses processes;
    QSignalSpy finished(&processes, &PhoneWindowProcesses::windowFinished);
    processes.start(QStringLiteral("phone-8"), QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, "start text");
    processes.start(QStringLiteral("phone-9"), QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, "start text");
    QTRY_COMPARE_WITH_TIMEOUT(processes.pids().size(), 2, TestWaits::programShown);
    const qint64 asked = processes.processes(QStringLiteral("phone-8")).first()->processId();
    const qint64 gone = processes.processes(QStringLiteral("phone-9")).first()->processId();
    // A window that saw the console go ends before the console's exit asks
    // it to; no event loop runs in between to hear it.
    QCOMPARE(::kill(pid_t(gone), SIGKILL), 0);
    const QDeadlineTimer ended(TestWaits::programShown);
    ProcessControl *control = ProcessControl::instance();
    while (!control->executablePath(gone).isEmpty() && !ended.hasExpired())
        QThread::msleep(10);
    QVERIFY(control->executablePath(gone).isEmpty());
    // The console's exit ends its windows and runs no event loop after.
    QCOMPARE(processes.killAll(QStringLiteral("sleep")), 1);
    // A loop that does run later hears of the ends all the same.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, TestWaits::programShown);

    log.stop();
    for (const auto &window :
         {std::make_pair(QStringLiteral("phone-8"), asked), std::make_pair(QStringLiteral("phone-9"), gone)}) {
        const QStringList logged = log.linesWith(QStringLiteral("phone window of ") + window.first);
        QCOMPARE(logged.size(), 2);
        QVERIFY2(logged.at(0).endsWith(PhoneWindowProcesses::windowOpenedLine(window.first, window.second)),
                 qPrintable(logged.at(0)));
        QVERIFY2(logged.at(1).endsWith(PhoneWindowProcesses::windowEndedWithConsoleLine(window.first, window.second)),
                 qPrintable(logged.at(1)));
    }
}

void TestPhoneWindowProcesses::aPhoneHasOneWindow()
{
    PhoneWindowTestRuntime runtime;
    QVERIFY(runtime.isValid());
    TempAppFolder folder;
    ConsoleLogFile log;
    const QString uuid = QStringLiteral("phone-7");
    const QStringList sleeps{QStringLiteral("30")};

    PhoneWindowProcesses processes;
    QSignalSpy finished(&processes, &PhoneWindowProcesses::windowFinished);
    QVERIFY(processes.start(uuid, QStringLiteral("/bin/sleep"), sleeps, "start text"));
    // A double click: the second start comes while the first window starts.
    QVERIFY(!processes.start(uuid, QStringLiteral("/bin/sleep"), sleeps, "start text"));
    QCOMPARE(processes.processes(uuid).size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(processes.pids().size(), 1, TestWaits::programShown);
    const qint64 pid = processes.pids().first();

    // A click on the running window's phone: its single-instance server is
    // asked to bring it forward, and no process starts.
    FakeFirstInstance window(UserLocalServer::socketPath(PhoneWindowInstance::serverName(uuid)),
                             "The window of this phone already runs and was brought to the front.", false);
    QVERIFY(window.isListening());
    QVERIFY(!processes.start(uuid, QStringLiteral("/bin/sleep"), sleeps, "start text"));
    QTRY_COMPARE(window.request(), PhoneWindowInstance::activateRequest());
    QCOMPARE(processes.processes(uuid).size(), 1);
    QCOMPARE(processes.pids(), QList<qint64>{pid});
    // Another phone has a window of its own.
    QVERIFY(processes.start(QStringLiteral("phone-8"), QStringLiteral("/bin/sleep"), sleeps, "start text"));

    // A window that ended is opened anew (a reopen), also before the loop
    // has heard of its end.
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    ProcessControl *control = ProcessControl::instance();
    const QDeadlineTimer ended(TestWaits::programShown);
    while (!control->executablePath(pid).isEmpty() && !ended.hasExpired())
        QThread::msleep(10);
    QVERIFY(control->executablePath(pid).isEmpty());
    QVERIFY(processes.start(uuid, QStringLiteral("/bin/sleep"), sleeps, "start text"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, TestWaits::programShown);
    QTRY_COMPARE_WITH_TIMEOUT(processes.pids().size(), 2, TestWaits::programShown);
    for (QProcess *running : processes.processes(uuid) + processes.processes(QStringLiteral("phone-8")))
        running->kill();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, TestWaits::programShown);

    log.stop();
    // One line for each window that opened and for each that ended.
    const QStringList logged = log.linesWith(QStringLiteral("phone window of ") + uuid);
    QCOMPARE(logged.filter(QStringLiteral(" opened (process ")).size(), 2);
    QCOMPARE(logged.filter(QStringLiteral(" ended abnormally")).size(), 2);
    QCOMPARE(logged.size(), 4);
    QVERIFY2(logged.first().endsWith(PhoneWindowProcesses::windowOpenedLine(uuid, pid)), qPrintable(logged.first()));
}

void TestPhoneWindowProcesses::aWindowThatDoesNotComeUpIsEndedAndReported()
{
    PhoneWindowTestRuntime runtime;
    QVERIFY(runtime.isValid());
    TempAppFolder folder;
    ConsoleLogFile log;
    const QString uuid = QStringLiteral("phone-5");
    constexpr int comeUpWait = 300;
    PhoneWindowProcesses processes;
    processes.setComeUpWait(comeUpWait, 20, 200);
    QSignalSpy failed(&processes, &PhoneWindowProcesses::windowStartFailed);
    QSignalSpy finished(&processes, &PhoneWindowProcesses::windowFinished);

    // Hung before it serves its socket: it does not hear the request to end either.
    const QStringList hung { QStringLiteral("-c"), QStringLiteral("trap '' TERM; exec sleep 30") };
    QVERIFY(processes.start(uuid, QStringLiteral("/bin/sh"), hung, "start text"));
    // Within the wait it is the phone's window still starting.
    QVERIFY(!processes.start(uuid, QStringLiteral("/bin/sh"), hung, "start text"));
    QTRY_COMPARE_WITH_TIMEOUT(processes.pids().size(), 1, TestWaits::programShown);
    const qint64 pid = processes.pids().first();

    QTRY_COMPARE(failed.size(), 1);
    QCOMPARE(failed.first().at(0).toString(), uuid);
    QVERIFY2(failed.first().at(1).toString().startsWith(QStringLiteral("Tips_PhoneWindowNotUp")),
             qPrintable(failed.first().at(1).toString()));
    // It no longer stands for the phone, and is gone once the grace is over.
    QVERIFY(!processes.runs(uuid));
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(processes.pids().isEmpty());

    // A click starts the phone's window anew; one that serves its socket is
    // up, and stays.
    FakeFirstInstance window(UserLocalServer::socketPath(PhoneWindowInstance::serverName(uuid)), "forward",
                             false);
    QVERIFY(window.isListening());
    QVERIFY(processes.start(uuid, QStringLiteral("/bin/sleep"), { QStringLiteral("30") }, "start text"));
    QTRY_VERIFY(processes.isUp(uuid));
    QTest::qWait(2 * comeUpWait);
    QCOMPARE(failed.size(), 1);
    QVERIFY(processes.runs(uuid));
    // Brought forward by a click, without a look at the socket taking its place.
    QVERIFY(!processes.start(uuid, QStringLiteral("/bin/sleep"), { QStringLiteral("30") }, "start text"));
    QTRY_COMPARE(window.request(), PhoneWindowInstance::activateRequest());
    for (QProcess *running : processes.processes(uuid))
        running->kill();
    QTRY_COMPARE(finished.size(), 2);

    log.stop();
    // The one given up is logged as ended once, by the console.
    const QStringList logged = log.linesWith(QStringLiteral("phone window of ") + uuid);
    QCOMPARE(logged.size(), 4);
    QVERIFY2(logged.at(0).endsWith(PhoneWindowProcesses::windowOpenedLine(uuid, pid)),
             qPrintable(logged.at(0)));
    QVERIFY2(logged.at(1).endsWith(PhoneWindowProcesses::windowNotUpLine(uuid, pid, comeUpWait)),
             qPrintable(logged.at(1)));
    QVERIFY2(logged.at(2).contains(QStringLiteral(" opened (process ")), qPrintable(logged.at(2)));
    QVERIFY2(logged.at(3).contains(QStringLiteral(" ended abnormally")), qPrintable(logged.at(3)));
}

void TestPhoneWindowProcesses::aWindowThatCannotStartSaysWhy_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");
    // The console's installation removed under it: its phone window program is gone.
    QTest::newRow("program gone") << false << "Tips_PhoneWindowProgramGone";
    QTest::newRow("program there, not runnable") << true << "Tips_PhoneWindowNotStarted";
}

void TestPhoneWindowProcesses::aWindowThatCannotStartSaysWhy()
{
    QFETCH(bool, present);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("Ziroza"));
    if (present) {
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    PhoneWindowProcesses processes;
    QSignalSpy failed(&processes, &PhoneWindowProcesses::windowStartFailed);
    QSignalSpy finished(&processes, &PhoneWindowProcesses::windowFinished);
    processes.start(QStringLiteral("phone-1"), program, {}, "start");
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, TestWaits::programShown);
    QCOMPARE(failed.first().at(0).toString(), QStringLiteral("phone-1"));
    QFETCH(QString, text);
    QVERIFY2(failed.first().at(1).toString().startsWith(text), qPrintable(failed.first().at(1).toString()));
    QVERIFY(processes.processes(QStringLiteral("phone-1")).isEmpty());
    QVERIFY(processes.pids().isEmpty());
    QVERIFY(finished.isEmpty());
}

void TestPhoneWindowProcesses::windowsStartWithTheLimitTheConsoleWasGiven()
{
    // The console lifts its soft descriptor limit at start; a window keeps
    // what the session gave the console, and passes it on to the camera
    // monitor and its other children.
    struct rlimit limit {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const qint64 given = DescriptorLimit::openCount() + 256;
    if (limit.rlim_max != RLIM_INFINITY && qint64(limit.rlim_max) <= given)
        QSKIP("the hard limit leaves no room above the limit a program is given");
    limit.rlim_cur = rlim_t(given);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    QVERIFY(DescriptorLimit::raiseToHard() > given);

    QTemporaryDir folder;
    const QString written = folder.filePath(QStringLiteral("limit"));
    PhoneWindowProcesses processes;
    QSignalSpy finished(&processes, &PhoneWindowProcesses::windowFinished);
    processes.start(QStringLiteral("phone-1"), QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("ulimit -Sn > '%1'").arg(written)}, "start text");
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, TestWaits::programShown);
    QFile file(written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().trimmed(), QByteArray::number(given));
}

QTEST_GUILESS_MAIN(TestPhoneWindowProcesses)
#include "tst_phonewindowprocesses.moc"
