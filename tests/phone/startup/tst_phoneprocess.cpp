#include "FakeConsole.h"
#include "platform/UserLocalServer.h"
#include "TestPrograms.h"
#include "startup/SecondStartClient.h"
#include "util/StartParams.h"
#include "TestWaits.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonObject>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Runs the built phone window as the console does, against a fake console in
// a private runtime folder: the exit codes of refused starts, the order in
// which a good start starts and stops its channel services, second starts of
// the same phone and the console's pushes.
class TestPhoneProcess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void refusedStartsEndWithMinusOne_data();
    void refusedStartsEndWithMinusOne();
    void refusedRegistrationEnds();
    void consolePushesReachTheWindow();
    void secondStartsHandOver();
    void refusedSecondStartWaitsForTheRunningWindow();
    void goodStartRunsUntilTheConsoleGoes_data();
    void goodStartRunsUntilTheConsoleGoes();

private:
    QJsonObject params(const QString &suffix, const QString &uuid = QStringLiteral("a1b2c3d4")) const;
    void start(QProcess &process, const QStringList &arguments, const QByteArray &input = QByteArray());
    void startSharedWindow();
    QString askSharedWindow(const QString &question, const QString &busy = QStringLiteral("<none>"));
    QStringList serviceLines(const QByteArray &log, const QString &word) const;

    QTemporaryDir m_app;
    QTemporaryDir m_runtime;
    QByteArray m_previousRuntime;
    QString m_program;
    // The window the pushes, the second starts and the console's end share:
    // a start costs most of a case on a loaded machine.
    std::unique_ptr<FakeConsole> m_sharedConsole;
    std::unique_ptr<QProcess> m_sharedWindow;
};

void TestPhoneProcess::initTestCase()
{
    QVERIFY(m_app.isValid() && m_runtime.isValid());
    const QString built = QStringLiteral(TEST_PROGRAMS_DIR "/Ziroza");
    QVERIFY2(QFile::exists(built), "Ziroza is not built");
    // The window's own installation folder, so that its config.ini and
    // per-phone files stay out of the build.
    m_program = TestPrograms::install(QStringLiteral("Ziroza"), m_app.path());
    QVERIFY(!m_program.isEmpty());

    m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestPhoneProcess::cleanupTestCase()
{
    if (m_sharedWindow)
        TestPrograms::stop(*m_sharedWindow);
    m_sharedWindow.reset();
    m_sharedConsole.reset();
    qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
}

QJsonObject TestPhoneProcess::params(const QString &suffix, const QString &uuid) const
{
    return QJsonObject{{QStringLiteral("uuid"), uuid},
                       {QStringLiteral("ip"), QStringLiteral("127.0.0.1")},
                       {QStringLiteral("port"), 9000},
                       {QStringLiteral("token"), QStringLiteral("secret")},
                       {QStringLiteral("suffix"), suffix}};
}

void TestPhoneProcess::start(QProcess &process, const QStringList &arguments, const QByteArray &input)
{
    process.setProcessEnvironment(TestPrograms::environment(m_runtime.path()));
    process.setWorkingDirectory(m_app.path());
    process.start(m_program, arguments);
    QVERIFY(process.waitForStarted(TestWaits::programShown));
    if (!input.isNull()) {
        process.write(input);
        process.waitForBytesWritten(TestWaits::reply);
        process.closeWriteChannel();
    }
}

// Started on the command line when no case has started it yet (or a failed
// case ended it); registered and linked on both channels on return.
void TestPhoneProcess::startSharedWindow()
{
    if (m_sharedWindow && m_sharedWindow->state() == QProcess::Running)
        return;
    if (m_sharedWindow)
        TestPrograms::stop(*m_sharedWindow);
    m_sharedWindow.reset();
    const QString suffix = QStringLiteral("shared");
    m_sharedConsole = std::make_unique<FakeConsole>(suffix);
    QVERIFY(m_sharedConsole->isListening());
    m_sharedConsole->setRegistrationAnswer(0);
    m_sharedWindow = std::make_unique<QProcess>();
    start(*m_sharedWindow, {QStringLiteral("-p"), QString::fromLatin1(encodeStartText(params(suffix)))});
    QVERIFY(m_sharedConsole->waitForRequests(1, TestWaits::programShown));
    QVERIFY(m_sharedConsole->waitForPushConnections(1));
}

// The shared window's answer to one push; asked again while it is `busy`.
QString TestPhoneProcess::askSharedWindow(const QString &question, const QString &busy)
{
    FakeConsole &console = *m_sharedConsole;
    const QDeadlineTimer deadline(TestWaits::programShown);
    QString answer = busy;
    while (answer == busy && !deadline.hasExpired()) {
        const int asked = console.pushAnswers().size();
        console.push(question);
        if (!console.waitForPushAnswers(asked + 1))
            return QStringLiteral("<no answer>");
        answer = console.pushAnswers().at(asked);
    }
    return answer;
}

QStringList TestPhoneProcess::serviceLines(const QByteArray &log, const QString &word) const
{
    QStringList names;
    const QRegularExpression line(QStringLiteral("^(\\w+Service): %1$").arg(word), QRegularExpression::MultilineOption);
    auto it = line.globalMatch(QString::fromLocal8Bit(log));
    while (it.hasNext())
        names << it.next().captured(1);
    return names;
}

void TestPhoneProcess::refusedStartsEndWithMinusOne_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("channels");  // -1: no console at all
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("useParams");
    QTest::addColumn<QString>("uuid");

    QTest::newRow("no -p") << "r1" << int(FakeConsole::BothChannels) << QStringList() << false << "a1b2c3d4";
    QTest::newRow("not base64 of the cipher")
        << "r2" << int(FakeConsole::BothChannels) << QStringList{"-p", "bm90IGVuY2lwaGVyZWQ="} << false << "a1b2c3d4";
    QTest::newRow("no console") << "r3" << -1 << QStringList() << true << "a1b2c3d4";
    QTest::newRow("push channel only") << "r4" << int(FakeConsole::PushChannelOnly) << QStringList() << true
                                       << "a1b2c3d4";
    QTest::newRow("empty phone id") << "r5" << int(FakeConsole::BothChannels) << QStringList() << true << "";
}

void TestPhoneProcess::refusedStartsEndWithMinusOne()
{
    QFETCH(QString, suffix);
    QFETCH(int, channels);
    QFETCH(QStringList, arguments);
    QFETCH(bool, useParams);
    QFETCH(QString, uuid);

    std::unique_ptr<FakeConsole> console;
    if (channels >= 0) {
        console = std::make_unique<FakeConsole>(suffix, FakeConsole::Channels(channels));
        QVERIFY(console->isListening());
        console->setRegistrationAnswer(0);
    }
    if (useParams)
        arguments << QStringLiteral("-p") << QString::fromLatin1(encodeStartText(params(suffix, uuid)));
    QProcess process;
    start(process, arguments);
    QVERIFY(process.waitForFinished(TestWaits::programShown));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 255);
    // A refused window never gets as far as its services.
    QVERIFY(serviceLines(process.readAllStandardError(), QStringLiteral("started")).isEmpty());
}

void TestPhoneProcess::refusedRegistrationEnds()
{
    const QString suffix = QStringLiteral("refused");
    FakeConsole console(suffix);
    QVERIFY(console.isListening());
    console.setRegistrationAnswer(-2);
    QProcess process;
    start(process, {QStringLiteral("-p"), QStringLiteral("-")}, encodeStartText(params(suffix)) + '\n');
    QVERIFY(process.waitForFinished(TestWaits::programShown));
    QCOMPARE(process.exitCode(), 255);
    QVERIFY(console.waitForRequests(1));
    QVERIFY(console.requests().constFirst().startsWith(QStringLiteral("getinitparam##a1b2c3d4##")));
    // The user is told, in one line.
    const QByteArray said = process.readAllStandardError();
    const QByteArray line = "the console refused the window of phone a1b2c3d4 (code -2): a window of this phone is "
                            "already open.";
    QVERIFY2(said.count(line) == 1, said.constData());
}

void TestPhoneProcess::goodStartRunsUntilTheConsoleGoes_data()
{
    QTest::addColumn<bool>("throughStdin");
    // The shared window first: it ends here, and a second window of its phone
    // would be refused while it runs.
    QTest::newRow("parameters on the command line") << false;
    QTest::newRow("parameters on standard input") << true;
}

void TestPhoneProcess::goodStartRunsUntilTheConsoleGoes()
{
    QFETCH(bool, throughStdin);
    // Parameters on the command line: the shared window, which the cases
    // before have kept running.
    std::unique_ptr<FakeConsole> ownConsole;
    QProcess ownProcess;
    auto stop = qScopeGuard([&ownProcess] { TestPrograms::stop(ownProcess); });
    if (throughStdin) {
        const QString suffix = QStringLiteral("good1");
        ownConsole = std::make_unique<FakeConsole>(suffix);
        QVERIFY(ownConsole->isListening());
        ownConsole->setRegistrationAnswer(0);
        start(ownProcess, {QStringLiteral("-p"), QStringLiteral("-")}, encodeStartText(params(suffix)) + '\n');
        QVERIFY(ownConsole->waitForRequests(1, TestWaits::programShown));
    } else {
        startSharedWindow();
        if (QTest::currentTestFailed())
            return;
    }
    FakeConsole &console = throughStdin ? *ownConsole : *m_sharedConsole;
    QProcess &process = throughStdin ? ownProcess : *m_sharedWindow;

    const QString registration = console.requests().constFirst();
    QVERIFY2(registration.startsWith(QStringLiteral("getinitparam##a1b2c3d4##")), qPrintable(registration));
    QVERIFY(registration.section(QStringLiteral("##"), 2).toLongLong() > 0);
    QTRY_VERIFY(console.pushConnections() >= 1);

    // Still running a while after registering: the start was accepted.
    QVERIFY(!process.waitForFinished(1500));
    console.dropRequestClients();
    QVERIFY(process.waitForFinished(TestWaits::programShown));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    const QByteArray log = process.readAllStandardError();
    const QStringList order{QStringLiteral("ConfigService"),       QStringLiteral("CmdService"),
                            QStringLiteral("DownloadFileService"), QStringLiteral("UploadFileService"),
                            QStringLiteral("CameraCaptureService"), QStringLiteral("HostCmdService"),
                            QStringLiteral("FileManagerService")};
    QStringList started = serviceLines(log, QStringLiteral("started"));
    // The version query fails without an agent, and its failure still starts
    // the ping service.
    if (started.size() == order.size() + 1 && started.constLast() == QStringLiteral("PingService"))
        started.removeLast();
    QCOMPARE(started, order);
    QStringList reversed(order.crbegin(), order.crend());
    // The ping service exists from the start; the services it brings up need
    // the agent's channel, so they were never made.
    reversed << QStringLiteral("PingService");
    QCOMPARE(serviceLines(log, QStringLiteral("stopped")), reversed);
}

void TestPhoneProcess::secondStartsHandOver()
{
    startSharedWindow();
    if (QTest::currentTestFailed())
        return;
    QProcess &first = *m_sharedWindow;
    const QString text = QString::fromLatin1(encodeStartText(params(QStringLiteral("shared"))));
    // Its window is built: a raise has a window to lift.
    QVERIFY(askSharedWindow(QStringLiteral("gethwnd"), QStringLiteral("0")).toLongLong() > 0);
    const QByteArray raised = SecondStartClient::broughtForwardAnswer().toUtf8() + '\n';
    // As the console does, a second start's registration is refused: a window
    // of the phone is linked. The refusal used to end it before it could say
    // what came of handing over.
    m_sharedConsole->setRegistrationAnswer(-2);
    auto registerAgain = qScopeGuard([this] { m_sharedConsole->setRegistrationAnswer(0); });

    const struct
    {
        QStringList arguments;
        QByteArray printed;
    } cases[] = {
        // The second start says what came of it.
        {{}, raised},
        {{"ACTIVATEWINDOW"}, raised},
        {{"a", "b"}, "ERROR: unknown command.\n"},
        {{"setwindowgeometry", "1", "2"}, "ERROR: parameter number cannot match.\n"},
        {{"closevorn"}, "Success!\n"},
    };
    for (const auto &c : cases) {
        QProcess second;
        auto stopSecond = qScopeGuard([&second] { TestPrograms::stop(second); });
        start(second, QStringList{QStringLiteral("-p"), text} + c.arguments);
        // The event loop keeps reading the first window's log meanwhile: a
        // full pipe would stop it before it answers.
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, TestWaits::programShown);
        QCOMPARE(second.exitCode(), 255);
        QCOMPARE(second.readAllStandardOutput(), c.printed);
        // Handed over, not refused: nothing to tell.
        QVERIFY(!second.readAllStandardError().contains("the console refused"));
    }
    // Every second start registered as a window of its own, and was refused
    // by finding the first, which runs on.
    QCOMPARE(first.state(), QProcess::Running);
}

void TestPhoneProcess::consolePushesReachTheWindow()
{
    startSharedWindow();
    if (QTest::currentTestFailed())
        return;
    FakeConsole &console = *m_sharedConsole;

    // Answered on the push channel's own thread.
    QCOMPARE(askSharedWindow(QStringLiteral("getuuid")), QStringLiteral("a1b2c3d4"));
    console.push(QStringLiteral("feature##1"));
    // The window's own answers need its GUI thread, which a loaded machine
    // may keep from them past the window's bound on them ("0" is also the
    // true answer while the window is still being built): asked until they come.
    const QString handle = askSharedWindow(QStringLiteral("gethwnd"), QStringLiteral("0"));
    QVERIFY2(handle.toLongLong() > 0, qPrintable(handle));
    const QString height = askSharedWindow(QStringLiteral("setwindowgeometry##304##0##10##20"), QStringLiteral("-1"));
    // The height follows the upright picture's aspect (the frame's sizes
    // depend on the display scale the window found).
    QVERIFY2(height.toInt() > 304 + 100, qPrintable(height));
    QCOMPARE(askSharedWindow(QStringLiteral("setwindowgeometry##0##400##10##20")), QStringLiteral("-1"));
    console.push(QStringLiteral("savewindowpos"));
    // Pushes are taken in order: the words without an answer did not hold up the rest.
    QCOMPARE(askSharedWindow(QStringLiteral("getuuid")), QStringLiteral("a1b2c3d4"));

    // The arrangement's words: the window moves itself, keeping its size.
    QCOMPARE(askSharedWindow(QStringLiteral("placewindow##40##50"), QString()), QStringLiteral("1"));
    QCOMPARE(askSharedWindow(QStringLiteral("restorewindow"), QString()), QStringLiteral("1"));
    QCOMPARE(askSharedWindow(QStringLiteral("getwindowrect"), QString()), QStringLiteral("40,50,304,%1,0").arg(height));
}

// The console refuses a second start at once (its phone's window is
// linked), while the running window's answer may take a while: the refusal
// used to end the second start before it could say what came of it.
void TestPhoneProcess::refusedSecondStartWaitsForTheRunningWindow()
{
    const QString suffix = QStringLiteral("refused");
    FakeConsole console(suffix);
    QVERIFY(console.isListening());
    console.setRegistrationAnswer(-2);
    // The running window of phone b1b2c3d4, slow to answer.
    UserLocalServer running;
    QVERIFY(running.listenForUser(QStringLiteral("RaVadur.exeb1b2c3d4")));
    QPointer<QLocalSocket> handedOver;
    QByteArray request;
    connect(&running, &UserLocalServer::newConnection, this, [&] {
        while (QLocalSocket *socket = running.nextPendingConnection()) {
            handedOver = socket;
            connect(socket, &QLocalSocket::readyRead, socket, [&request, socket] { request += socket->readAll(); });
        }
    });

    QProcess second;
    auto stop = qScopeGuard([&second] { TestPrograms::stop(second); });
    start(second, {QStringLiteral("-p"), QString::fromLatin1(encodeStartText(params(suffix, QStringLiteral("b1b2c3d4"))))});
    QTRY_VERIFY_WITH_TIMEOUT(request == "activatewindow" && console.waitForPiecesSent(1, 0), TestWaits::programShown);
    // Refused, and still waiting for the window.
    QVERIFY(!second.waitForFinished(500));
    handedOver->write("raised");
    handedOver->flush();
    handedOver->disconnectFromServer();
    QVERIFY(second.waitForFinished(TestWaits::programShown));
    QCOMPARE(second.exitCode(), 255);
    QCOMPARE(second.readAllStandardOutput(), QByteArray("raised\n"));
}

QTEST_GUILESS_MAIN(TestPhoneProcess)
#include "tst_phoneprocess.moc"
