#include "adb/AdbRunnable.h"
#include "platform/UserLocalServer.h"
#include "FakeAdb.h"
#include "LiveProcesses.h"
#include "OtherUserFiles.h"
#include "RuntimeFolderSpellings.h"
#include "ScopedEnvironment.h"
#include "TestPrograms.h"
#include "TestWaits.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Runs the built console as a user would: twice, from its own installation
// folder, with a private runtime folder so that no real console is reached.
class TestConsoleProcess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void secondStartForwardsWordsAndEnds_data();
    void secondStartForwardsWordsAndEnds();
    void commandServerAnswersClient_data();
    void commandServerAnswersClient();
    void requestInPiecesIsGathered();
    void silentClientDoesNotBlockOthers();
    void startCommandServedOnceAtStart();
    void secondStartSaysWhenTheConsoleIsElsewhere_data();
    void secondStartSaysWhenTheConsoleIsElsewhere();
    void secondStartSaysWhenNothingCameForward();
    void bareSessionGetsARuntimeFolderOfItsOwn();
    void sharedCacheFolderStopsNoProgram();
    void startsWithoutALogItCannotOpen();
    void socketsLiveHoweverTheRuntimeFolderIsWritten_data();
    void socketsLiveHoweverTheRuntimeFolderIsWritten();
    void endRequestEndsAsTheExitCommandDoes();
    void endIsBoundedWhileAdbsStartHangs_data();
    void endIsBoundedWhileAdbsStartHangs();
    void aKilledConsolesAdbServerEndsWithIt();

private:
    QProcessEnvironment consoleEnvironment() const;
    bool waitForLog(const QString &line, int timeoutMs = TestWaits::reply);
    QByteArray request(const QByteArray &bytes, bool *closed = nullptr, const QString &path = QString());
    // Asks the console at `command` for its list until it gives the awaited
    // answer, ends or the deadline passes; the last answer.
    QByteArray answerOnceServing(const QProcess &console, const QString &command, const QByteArray &awaited);

    QTemporaryDir m_app;
    QTemporaryDir m_runtime;
    QByteArray m_previousRuntime;
    QProcess m_first;
    QString m_firstLog;
    QString m_program;
};

QProcessEnvironment TestConsoleProcess::consoleEnvironment() const
{
    QProcessEnvironment env = TestPrograms::environment(m_runtime.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_app.filePath(QStringLiteral("data")));
    // Offscreen, without a display: the console names the platform as the
    // display it shows on.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

void TestConsoleProcess::initTestCase()
{
    QVERIFY(m_app.isValid() && m_runtime.isValid());
    const QString built = QStringLiteral(TEST_PROGRAMS_DIR "/Marlot");
    QVERIFY2(QFile::exists(built), "Marlot is not built");
    // The console's installation folder: its own config.ini, the library beside it.
    m_program = TestPrograms::install(QStringLiteral("Marlot"), m_app.path());
    QVERIFY(!m_program.isEmpty());

    m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));

    m_first.setProcessEnvironment(consoleEnvironment());
    m_first.setProcessChannelMode(QProcess::SeparateChannels);
    m_first.start(m_program, QStringList());
    QVERIFY(m_first.waitForStarted(TestWaits::programShown));

    const QString path = UserLocalServer::socketPath(QStringLiteral("RodeConsole_RaVadur"));
    QVERIFY(path.startsWith(m_runtime.path()));
    QElapsedTimer timer;
    timer.start();
    bool up = false;
    while (!up && timer.elapsed() < TestWaits::programShown && m_first.state() == QProcess::Running) {
        QLocalSocket probe;
        probe.connectToServer(path);
        up = probe.waitForConnected(200);
        if (up) {
            probe.abort();
            break;
        }
        QTest::qWait(50);
    }
    QVERIFY2(up, qPrintable(QString::fromLocal8Bit(m_first.readAllStandardError())));
    // The probe above was a connection without a request.
}

void TestConsoleProcess::cleanupTestCase()
{
    if (m_first.state() != QProcess::NotRunning) {
        m_first.terminate();
        if (!m_first.waitForFinished(TestWaits::programShown)) {
            m_first.kill();
            m_first.waitForFinished(TestWaits::programShown);
        }
    }
    qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
}

bool TestConsoleProcess::waitForLog(const QString &line, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        m_firstLog += QString::fromLocal8Bit(m_first.readAllStandardError());
        if (m_firstLog.split(QLatin1Char('\n')).contains(line))
            return true;
        m_first.waitForReadyRead(100);
    }
    return false;
}

void TestConsoleProcess::secondStartForwardsWordsAndEnds_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("received");
    QTest::newRow("no arguments") << QStringList() << "activatewindow";
    QTest::newRow("five arguments, fifth dropped") << QStringList{"a", "b", "c", "d", "e"} << "a##b##c##d";
    QTest::newRow("scale is not forwarded") << QStringList{"-s", "1.5", "GetList"} << "GetList";
}

void TestConsoleProcess::secondStartForwardsWordsAndEnds()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, received);
    QProcess second;
    second.setProcessEnvironment(consoleEnvironment());
    second.start(m_program, arguments);
    QVERIFY(second.waitForFinished(TestWaits::programShown));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(waitForLog(QStringLiteral("local command: ") + received), qPrintable(m_firstLog));
    QCOMPARE(m_first.state(), QProcess::Running);
}

QByteArray TestConsoleProcess::answerOnceServing(const QProcess &console, const QString &command,
                                                 const QByteArray &awaited)
{
    QByteArray answer;
    const QDeadlineTimer deadline(TestWaits::programShown);
    while (answer != awaited && !deadline.hasExpired() && console.state() == QProcess::Running) {
        if (!UserLocalServer::isDeadSocket(command) && QFileInfo::exists(command))
            answer = request("getlist", nullptr, command);
        if (answer != awaited)
            QTest::qWait(50);
    }
    return answer;
}

QByteArray TestConsoleProcess::request(const QByteArray &bytes, bool *closed, const QString &path)
{
    QLocalSocket client;
    client.connectToServer(path.isEmpty() ? UserLocalServer::socketPath(QStringLiteral("RodeConsole_RaVadur")) : path);
    if (!client.waitForConnected(TestWaits::channelLinked))
        return "<no connection>";
    client.write(bytes);
    client.waitForBytesWritten(TestWaits::reply);
    QByteArray reply;
    QElapsedTimer timer;
    timer.start();
    while (client.state() == QLocalSocket::ConnectedState && timer.elapsed() < TestWaits::reply) {
        client.waitForReadyRead(100);
        reply += client.readAll();
    }
    reply += client.readAll();
    if (closed)
        *closed = client.state() != QLocalSocket::ConnectedState;
    return reply;
}

void TestConsoleProcess::commandServerAnswersClient_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("getlist while nobody is logged in") << QByteArray("getlist") << QByteArray("ERROR: user not login!");
    QTest::newRow("reboot without phones") << QByteArray("Reboot") << QByteArray("ERROR: -i/--uuid is needed.");
    QTest::newRow("switchgms On") << QByteArray("SwitchGMS##a##On") << QByteArray("ERROR: wrong parameter(s).");
    QTest::newRow("phone window word") << QByteArray("getinitparam##abc") << QByteArray();
    QTest::newRow("unknown word") << QByteArray("Format##c") << QByteArray();
}

void TestConsoleProcess::commandServerAnswersClient()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    bool closed = false;
    QCOMPARE(this->request(request, &closed), reply);
    QVERIFY(closed);
}

void TestConsoleProcess::requestInPiecesIsGathered()
{
    QLocalSocket client;
    client.connectToServer(UserLocalServer::socketPath(QStringLiteral("RodeConsole_RaVadur")));
    QVERIFY(client.waitForConnected(TestWaits::channelLinked));
    // Cut inside the UTF-8 bytes of a character.
    const QByteArray whole = QString::fromUtf8("CreateChild##子账号").toUtf8();
    client.write(whole.left(whole.size() - 2));
    client.flush();
    client.waitForBytesWritten(TestWaits::reply);
    QTest::qWait(10);
    client.write(whole.mid(whole.size() - 2));
    client.waitForBytesWritten(TestWaits::reply);
    QVERIFY(client.waitForDisconnected(TestWaits::reply) || client.bytesAvailable() > 0);
    QCOMPARE(client.readAll(), QByteArray("ERROR: -i/--uuid is needed."));
    QVERIFY(waitForLog(QString::fromUtf8("local command: CreateChild##子账号")));
}

void TestConsoleProcess::silentClientDoesNotBlockOthers()
{
    QLocalSocket silent;
    silent.connectToServer(UserLocalServer::socketPath(QStringLiteral("RodeConsole_RaVadur")));
    QVERIFY(silent.waitForConnected(TestWaits::channelLinked));
    // Others are served while it stays silent.
    QCOMPARE(request("GetList"), QByteArray("ERROR: user not login!"));
    QVERIFY(silent.state() == QLocalSocket::ConnectedState);
    // Passwords stay out of the log.
    // The child-account verbs need an account like the others.
    QCOMPARE(request("PasswdChild##kid##secret"), QByteArray("ERROR: user not login!"));
    QVERIFY(waitForLog(QStringLiteral("local command: PasswdChild##kid##***")));
    QVERIFY(!m_firstLog.contains(QLatin1String("secret")));
}

void TestConsoleProcess::startCommandServedOnceAtStart()
{
    // A console of its own: nothing runs under this runtime folder.
    QTemporaryDir runtime;
    QProcessEnvironment env = consoleEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess console;
    console.setProcessEnvironment(env);
    console.start(m_program, {QStringLiteral("GetList")});
    QVERIFY(console.waitForStarted(TestWaits::programShown));
    QString log;
    QElapsedTimer timer;
    timer.start();
    while (!log.contains(QLatin1String("local command: GetList")) && timer.elapsed() < TestWaits::programShown
           && console.state() == QProcess::Running) {
        console.waitForReadyRead(100);
        log += QString::fromLocal8Bit(console.readAllStandardError());
    }
    QVERIFY2(log.contains(QLatin1String("local command: GetList")), qPrintable(log));
    // No connection to answer: the console just keeps running.
    QVERIFY(!console.waitForFinished(300));
    console.terminate();
    if (!console.waitForFinished(TestWaits::programShown)) {
        console.kill();
        console.waitForFinished(TestWaits::programShown);
    }
}

// A second start brings the running console forward; when that is not on
// the display the second start was made on, one line says where it is.
void TestConsoleProcess::secondStartSaysWhenTheConsoleIsElsewhere_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("note");
    QTest::newRow("same display") << QString() << QString();
    QTest::newRow("another display")
        << ":42.0" << "A console already runs for this user on display offscreen; it was brought forward there.";
}

void TestConsoleProcess::secondStartSaysWhenTheConsoleIsElsewhere()
{
    QFETCH(QString, display);
    QFETCH(QString, note);
    QProcessEnvironment env = consoleEnvironment();
    // A second start ends before it would open anything on the display.
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    QString printed;
    // A console still building its window brings nothing forward yet.
    const QDeadlineTimer deadline(TestWaits::programShown);
    do {
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(m_program, QStringList());
        QVERIFY(second.waitForFinished(TestWaits::programShown));
        QCOMPARE(second.exitCode(), 0);
        printed = QString::fromLocal8Bit(second.readAllStandardError());
    } while (printed.contains(QLatin1String("did not come forward")) && !deadline.hasExpired());
    QVERIFY2(waitForLog(QStringLiteral("local command: activatewindow")), qPrintable(m_firstLog));
    if (note.isEmpty())
        QVERIFY2(!printed.contains(QLatin1String("already runs")), qPrintable(printed));
    else
        QVERIFY2(printed.split(QLatin1Char('\n')).contains(note), qPrintable(printed));
}

// A running console that takes the request without bringing anything up
// (busy, still starting): the second start says a console already runs.
void TestConsoleProcess::secondStartSaysWhenNothingCameForward()
{
    QTemporaryDir runtime;
    const QByteArray ownRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    UserLocalServer running;
    const bool listening = running.listenForUser(QStringLiteral("RodeConsole_RaVadur"));
    qputenv("XDG_RUNTIME_DIR", ownRuntime);
    QVERIFY(listening);
    QByteArray request;
    connect(&running, &UserLocalServer::newConnection, this, [&] {
        while (QLocalSocket *socket = running.nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, socket, [&request, socket] {
                request += socket->readAll();
                socket->disconnectFromServer();
            });
        }
    });
    QProcessEnvironment env = consoleEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(m_program, QStringList());
    // This thread serves the stand-in console meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, TestWaits::programShown);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(request, QByteArray("activatewindow"));
    const QString printed = QString::fromLocal8Bit(second.readAllStandardError());
    QVERIFY2(printed.contains(QLatin1String(
                 "A console already runs for this user; it did not come forward (it may be busy or still starting).")),
             qPrintable(printed));
}

// Root on a bare machine has no $XDG_RUNTIME_DIR: the console makes a
// private folder of its own in the user's home, Qt finds it without a
// warning, and a later start that was not handed the folder still finds the
// console there. What another user put in the shared temporary folder, where
// that folder used to be, is no matter.
void TestConsoleProcess::bareSessionGetsARuntimeFolderOfItsOwn()
{
    QTemporaryDir temp;
    QTemporaryDir cache;
    QTemporaryDir elsewhere;
    QVERIFY(temp.isValid() && cache.isValid() && elsewhere.isValid());
    QVERIFY(::chmod(QFile::encodeName(temp.path()).constData(), 01777) == 0);
    QVERIFY(QFile::link(elsewhere.path(), temp.filePath(QStringLiteral("runtime-%1").arg(::geteuid()))));
    QProcessEnvironment env = consoleEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    QProcess console;
    console.setProcessEnvironment(env);
    console.start(m_program, QStringList());
    auto stop = qScopeGuard([&console] {
        console.terminate();
        if (!console.waitForFinished(TestWaits::programShown))
            TestPrograms::stop(console);
    });
    QVERIFY(console.waitForStarted(TestWaits::programShown));
    const QString standIn = cache.path() + QStringLiteral("/RaVadur-runtime-%1").arg(::geteuid());

    QProcess second;
    second.setProcessEnvironment(env);
    bool secondStarted = false;
    QString log;
    QElapsedTimer timer;
    timer.start();
    while (!log.contains(QLatin1String("local command: activatewindow")) && timer.elapsed() < TestWaits::programShown
           && console.state() == QProcess::Running) {
        if (!secondStarted && QFile::exists(standIn + QStringLiteral("/RaVadur/RodeConsole_RaVadur"))) {
            second.start(m_program, QStringList());
            secondStarted = true;
        }
        console.waitForReadyRead(100);
        log += QString::fromLocal8Bit(console.readAllStandardError());
    }
    QVERIFY2(log.contains(QLatin1String("local command: activatewindow")), qPrintable(log));
    QVERIFY(second.waitForFinished(TestWaits::programShown));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(!log.contains(QLatin1String("XDG_RUNTIME_DIR")), qPrintable(log));
    QVERIFY2(!second.readAllStandardError().contains("XDG_RUNTIME_DIR"), "the second start warned");
    struct stat st {};
    QVERIFY(::lstat(QFile::encodeName(standIn).constData(), &st) == 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0700));
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

// With no $XDG_RUNTIME_DIR and $XDG_CACHE_HOME in a folder every user may
// write, another user's "RaVadur-runtime-<uid>" there kept the console, Quobb
// and the camera monitor from starting, and a stand-in made there could be
// moved aside under a running console, cutting Quobb off. That folder is
// passed over for the home's own cache folder, which the other user can
// neither take first nor move.
void TestConsoleProcess::sharedCacheFolderStopsNoProgram()
{
    if (::geteuid() != 0)
        QSKIP("another user is played by root");
    QTemporaryDir shared;
    QTemporaryDir home(shortTemporaryFolderTemplate());
    QVERIFY(shared.isValid() && home.isValid());
    QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 0777) == 0);
    // A home as a user's usually is: others may look, not write.
    QVERIFY(::chmod(QFile::encodeName(home.path()).constData(), 0755) == 0);
    const QString name = QStringLiteral("RaVadur-runtime-%1").arg(::geteuid());
    const QString planted = shared.filePath(name);
    QCOMPARE(OtherUserFiles::makeFolder(planted, 0700), 0);
    QProcessEnvironment env = consoleEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), shared.path());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("SORVICK_SOURCE"), QStringLiteral("test"));
    const QString standIn = home.filePath(QStringLiteral(".cache/") + name);
    const QString command = standIn + QStringLiteral("/RaVadur/RodeConsole_RaVadur");

    QProcess console;
    console.setProcessEnvironment(env);
    console.start(m_program, QStringList());
    auto stop = qScopeGuard([&console] { TestPrograms::stop(console); });
    QVERIFY(console.waitForStarted(TestWaits::programShown));
    const QByteArray notSignedIn("ERROR: user not login!");
    QCOMPARE(answerOnceServing(console, command, notSignedIn), notSignedIn);
    const auto run = [&env](const QString &program, const QString &argument) {
        QProcess client;
        client.setProcessEnvironment(env);
        if (!TestPrograms::start(client, program, {argument}))
            return QByteArray("<not started>");
        client.closeWriteChannel();
        if (!client.waitForFinished(TestWaits::programShown)) {
            TestPrograms::stop(client);
            return QByteArray("<ran on>");
        }
        return client.readAllStandardOutput() + client.readAllStandardError();
    };
    QCOMPARE(run(QStringLiteral("Quobb"), QStringLiteral("GetList")), notSignedIn + '\n');
    QCOMPARE(run(QStringLiteral("Sorvick"), QStringLiteral("{\"cmd\":5,\"vmName\":\"a\"}")), QByteArray("SUCCESS"));
    QCOMPARE(run(QStringLiteral("Sorvick"), QStringLiteral("{\"cmd\":6,\"vmName\":\"a\"}")), QByteArray("FINISHED"));

    // The other user can move neither the console's folder nor the cache
    // folder that holds it; their own in the shared folder changes nothing.
    QCOMPARE(OtherUserFiles::rename(standIn, home.filePath(QStringLiteral(".cache/aside"))), EACCES);
    QCOMPARE(OtherUserFiles::rename(home.filePath(QStringLiteral(".cache")), home.filePath(QStringLiteral("aside"))),
             EACCES);
    QCOMPARE(OtherUserFiles::rename(planted, shared.filePath(QStringLiteral("aside"))), 0);
    QCOMPARE(OtherUserFiles::makeFolder(planted, 0777), 0);
    QCOMPARE(run(QStringLiteral("Quobb"), QStringLiteral("GetList")), notSignedIn + '\n');

    request("exit", nullptr, command);
    QVERIFY(console.waitForFinished(TestWaits::programShown));
    QVERIFY(QDir(planted).isEmpty());
    QVERIFY(QDir(shared.filePath(QStringLiteral("aside"))).isEmpty());
}

// A named pipe at the log's name used to hold every start in its open, before
// the console even looked for a running one.
void TestConsoleProcess::startsWithoutALogItCannotOpen()
{
    QTemporaryDir data;
    QTemporaryDir runtime;
    QVERIFY(data.isValid() && runtime.isValid());
    const QString log = data.filePath(QStringLiteral("Quenvale/log/Marlot.log"));
    QVERIFY(QDir().mkpath(QFileInfo(log).absolutePath()));
    QCOMPARE(::mkfifo(QFile::encodeName(log).constData(), 0600), 0);
    QProcessEnvironment env = consoleEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess console;
    console.setProcessEnvironment(env);
    console.start(m_program, QStringList());
    auto stop = qScopeGuard([&console, &log] {
        // A start that waits in its open of the pipe is let go.
        const int reader = ::open(QFile::encodeName(log).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        TestPrograms::stop(console);
        if (reader >= 0)
            ::close(reader);
    });
    QVERIFY(console.waitForStarted(TestWaits::programShown));
    const QString command = runtime.path() + QStringLiteral("/RaVadur/RodeConsole_RaVadur");
    const QByteArray notSignedIn("ERROR: user not login!");
    QCOMPARE(answerOnceServing(console, command, notSignedIn), notSignedIn);
    QString printed;
    const QDeadlineTimer said(TestWaits::reply);
    do {
        console.waitForReadyRead(100);
        printed += QString::fromLocal8Bit(console.readAllStandardError());
    } while (!printed.contains(QLatin1String("no log file")) && !said.hasExpired());
    QCOMPARE(printed.count(QStringLiteral("no log file")), 1);
    QVERIFY2(printed.contains(QStringLiteral("Marlot: no log file: %1 is not a plain file").arg(log)), qPrintable(printed));
}

// The sweep of leftovers at start and at exit asks each socket whether it
// answers: a console whose runtime folder is written with a slash at the
// end, a double slash or a space keeps its own sockets, and those of the
// windows still running.
void TestConsoleProcess::socketsLiveHoweverTheRuntimeFolderIsWritten_data()
{
    addRuntimeFolderSpellingRows(false);
}

void TestConsoleProcess::socketsLiveHoweverTheRuntimeFolderIsWritten()
{
    QFETCH(QString, spelling);
    QTemporaryDir top;
    QVERIFY(top.isValid());
    const QString runtime = makeSpelledRuntimeFolder(spelling, top.path());
    QVERIFY(!runtime.isEmpty());
    const QString sockets = QDir::cleanPath(runtime) + QStringLiteral("/RaVadur");
    const QString command = sockets + QStringLiteral("/RodeConsole_RaVadur");
    // A phone window of an earlier console, still running.
    const QByteArray ownRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    UserLocalServer window;
    const bool windowListens = window.listenForUser(QStringLiteral("RaVadur.exea1b2c3d4"));
    qputenv("XDG_RUNTIME_DIR", ownRuntime);
    QVERIFY(windowListens);

    QProcessEnvironment env = consoleEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    QProcess console;
    console.setProcessEnvironment(env);
    console.start(m_program, QStringList());
    auto stop = qScopeGuard([&console] { TestPrograms::stop(console); });
    QVERIFY(console.waitForStarted(TestWaits::programShown));
    // An answer comes from the event loop, which runs once the sweep is done.
    const QByteArray notSignedIn("ERROR: user not login!");
    QCOMPARE(answerOnceServing(console, command, notSignedIn), notSignedIn);

    QStringList alive;
    for (const QFileInfo &entry : QDir(sockets).entryInfoList(QDir::System | QDir::Files)) {
        if (!UserLocalServer::isDeadSocket(entry.filePath()))
            alive << entry.fileName();
    }
    alive.sort();
    // The user's own adb server, which the console starts where adb is installed.
    const QString adbServer = QStringLiteral("adb-server");
    alive.removeOne(adbServer);
    QVERIFY2(alive.size() == 4 && alive.contains(QStringLiteral("RodeConsole_RaVadur")) && alive.contains(QStringLiteral("RaVadur.exea1b2c3d4"))
                 && alive.filter(QStringLiteral("DuvurAvorive")).size() == 2,
             qPrintable(alive.join(QLatin1Char(' '))));
    // Quobb and a second start find it.
    QCOMPARE(request("GetList", nullptr, command), notSignedIn);
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(m_program, QStringList());
    QVERIFY(second.waitForFinished(TestWaits::programShown));
    QCOMPARE(second.exitCode(), 0);
    QString log;
    const QDeadlineTimer logged(TestWaits::reply);
    while (!log.contains(QLatin1String("local command: activatewindow")) && !logged.hasExpired()) {
        console.waitForReadyRead(100);
        log += QString::fromLocal8Bit(console.readAllStandardError());
    }
    QVERIFY2(log.contains(QLatin1String("local command: activatewindow")), qPrintable(log));

    // Its exit sweeps again: the window's socket stays, its own go with it.
    request("exit", nullptr, command);
    QVERIFY(console.waitForFinished(TestWaits::programShown));
    QVERIFY(QFileInfo::exists(window.fullServerName()));
    QVERIFY(!UserLocalServer::isDeadSocket(window.fullServerName()));
    QVERIFY(!QFileInfo::exists(command));
    // Nor is the adb server it started left running.
    QVERIFY(!QFileInfo::exists(sockets + QLatin1Char('/') + adbServer));
}

// Root's setup and the package's scripts end another user's console by
// SIGTERM: it ends as its exit command ends it, taking its command socket
// and the adb server it started, not killed with them left behind.
void TestConsoleProcess::endRequestEndsAsTheExitCommandDoes()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const QString sockets = runtime.path() + QStringLiteral("/RaVadur");
    const QString command = sockets + QStringLiteral("/RodeConsole_RaVadur");
    const QString adbServer = sockets + QStringLiteral("/adb-server");
    QProcessEnvironment env = consoleEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess console;
    console.setProcessEnvironment(env);
    console.start(m_program, QStringList());
    auto stop = qScopeGuard([&] {
        TestPrograms::stop(console);
        ScopedEnvironment environment;
        environment.set("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        AdbRunnable::killServer();
    });
    QVERIFY(console.waitForStarted(TestWaits::programShown));
    const QByteArray notSignedIn("ERROR: user not login!");
    QCOMPARE(answerOnceServing(console, command, notSignedIn), notSignedIn);
    // Where adb is installed, the console's own server runs by now or soon.
    if (!QStandardPaths::findExecutable(QStringLiteral("adb")).isEmpty()) {
        const QDeadlineTimer adbUp(TestWaits::programShown);
        while ((!QFileInfo::exists(adbServer) || UserLocalServer::isDeadSocket(adbServer))
               && !adbUp.hasExpired())
            QTest::qWait(50);
        QVERIFY(QFileInfo::exists(adbServer) && !UserLocalServer::isDeadSocket(adbServer));
    }

    console.terminate();
    QVERIFY(console.waitForFinished(TestWaits::programShown));
    QCOMPARE(console.exitStatus(), QProcess::NormalExit);
    QCOMPARE(console.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(command));
    QVERIFY(!QFileInfo::exists(adbServer));
}

// The console's start of its adb server can hang (an adb that never
// answers): its end still comes, bounded, and takes adb and whatever it
// started with it. The fake adb beside a console of its own hangs.
void TestConsoleProcess::endIsBoundedWhileAdbsStartHangs_data()
{
    QTest::addColumn<bool>("byEndRequest");
    QTest::newRow("end request (SIGTERM)") << true;
    QTest::newRow("exit command") << false;
}

void TestConsoleProcess::endIsBoundedWhileAdbsStartHangs()
{
    QFETCH(bool, byEndRequest);
    QTemporaryDir app;
    QTemporaryDir runtime;
    QVERIFY(app.isValid() && runtime.isValid());
    const QString program = TestPrograms::install(QStringLiteral("Marlot"), app.path());
    QVERIFY(!program.isEmpty());
    FakeAdb adb(app.path());
    QVERIFY(adb.isInstalled());
    adb.setHanging(true);
    const QString sockets = runtime.path() + QStringLiteral("/RaVadur");
    const QString command = sockets + QStringLiteral("/RodeConsole_RaVadur");

    QProcessEnvironment env = consoleEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess console;
    console.setProcessEnvironment(env);
    console.start(program, QStringList());
    auto stop = qScopeGuard([&] {
        TestPrograms::stop(console);
        adb.setHanging(false);
    });
    QVERIFY(console.waitForStarted(TestWaits::programShown));
    // The start of its adb server hangs until the start's own limit cuts it,
    // seconds later: watched for from the console's start, and the end
    // asked for at once, so that a loaded machine still ends the console
    // while adb hangs.
    bool adbHangs = false;
    bool serving = false;
    const QDeadlineTimer deadline(TestWaits::programShown);
    while (!(adbHangs && serving) && !deadline.hasExpired() && console.state() == QProcess::Running) {
        serving = serving || (QFileInfo::exists(command) && !UserLocalServer::isDeadSocket(command));
        adbHangs = adbHangs || !adb.hungProcesses().isEmpty();
        if (!(adbHangs && serving))
            QTest::qWait(20);
    }
    QVERIFY2(serving, "the console never served its command socket");
    QVERIFY2(adbHangs, "the console never started adb");

    if (byEndRequest)
        console.terminate();
    else
        request("exit", nullptr, command);
    QVERIFY(console.waitForFinished(TestWaits::programShown));
    QCOMPARE(console.exitStatus(), QProcess::NormalExit);
    QCOMPARE(console.exitCode(), 0);
    QTRY_VERIFY(adb.hungProcessesEnded());
    QVERIFY(!QFileInfo::exists(command));
}

// A console killed (or crashed) left its adb server running, and the next
// start adopted it: a server that kept every relay port it had reached and
// reconnected to whoever listened there next, another user too. Now a
// server found at the start is ended, not adopted, and the console's own
// server ends with it, however it ends.
void TestConsoleProcess::aKilledConsolesAdbServerEndsWithIt()
{
    if (QStandardPaths::findExecutable(QStringLiteral("adb")).isEmpty())
        QSKIP("adb is not installed");
    QTemporaryDir runtime;
    QTemporaryDir home;
    QVERIFY(runtime.isValid() && home.isValid());
    const QString sockets = runtime.path() + QStringLiteral("/RaVadur");
    QCOMPARE(::mkdir(QFile::encodeName(sockets).constData(), 0700), 0);
    const QString adbSocket = sockets + QStringLiteral("/adb-server");
    const QString adbServer = QStringLiteral("localfilesystem:") + adbSocket;
    auto sweep = qScopeGuard([&adbServer] {
        for (const qint64 pid : liveProcessesNaming(adbServer))
            ::kill(pid_t(pid), SIGKILL);
    });
    // What an earlier console left: a server adb forked for itself.
    QProcessEnvironment older = QProcessEnvironment::systemEnvironment();
    older.insert(QStringLiteral("HOME"), home.path());
    older.insert(QStringLiteral("ANDROID_ADB_LOG_PATH"), home.filePath(QStringLiteral("old-server.log")));
    QProcess start;
    start.setProcessEnvironment(older);
    start.start(QStringLiteral("adb"), { QStringLiteral("-L"), adbServer, QStringLiteral("start-server") });
    QVERIFY(start.waitForFinished(TestWaits::reply));
    const qint64 left = UserLocalServer::listenerPid(adbSocket);
    QVERIFY(left > 0);

    QProcessEnvironment env = consoleEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("HOME"), home.path());
    QProcess console;
    console.setProcessEnvironment(env);
    console.start(m_program, QStringList());
    auto stop = qScopeGuard([&console] { TestPrograms::stop(console); });
    QVERIFY(console.waitForStarted(TestWaits::programShown));
    // Its own server, which it starts at its start, in place of the one left.
    qint64 own = 0;
    const QDeadlineTimer started(TestWaits::programShown);
    while (!started.hasExpired() && console.state() == QProcess::Running) {
        own = UserLocalServer::listenerPid(adbSocket);
        if (own > 0 && own != left)
            break;
        QTest::qWait(50);
    }
    QVERIFY2(own > 0 && own != left, qPrintable(QString::number(own)));
    QVERIFY(!isLiveProcess(left));

    console.kill();
    QVERIFY(console.waitForFinished(TestWaits::programShown));
    QTRY_VERIFY(!isLiveProcess(own));
    QCOMPARE(liveProcessesNaming(adbServer), QList<qint64>());
}

QTEST_GUILESS_MAIN(TestConsoleProcess)
#include "tst_consoleprocess.moc"
