#include "FakeConsole.h"
#include "TestPrograms.h"
#include "util/StartParams.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonObject>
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
    void goodStartRunsUntilTheConsoleGoes_data();
    void goodStartRunsUntilTheConsoleGoes();
    void secondStartsHandOver();
    void consolePushesReachTheWindow();

private:
    QJsonObject params(const QString &suffix, const QString &uuid = QStringLiteral("a1b2c3d4")) const;
    void start(QProcess &process, const QStringList &arguments, const QByteArray &input = QByteArray());
    QStringList serviceLines(const QByteArray &log, const QString &word) const;

    QTemporaryDir m_app;
    QTemporaryDir m_runtime;
    QByteArray m_previousRuntime;
    QString m_program;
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
    QVERIFY(process.waitForStarted(30000));
    if (!input.isNull()) {
        process.write(input);
        process.waitForBytesWritten(5000);
        process.closeWriteChannel();
    }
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
    QVERIFY(process.waitForFinished(30000));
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
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 255);
    QVERIFY(console.waitForRequests(1));
    QVERIFY(console.requests().constFirst().startsWith(QStringLiteral("getinitparam##a1b2c3d4##")));
}

void TestPhoneProcess::goodStartRunsUntilTheConsoleGoes_data()
{
    QTest::addColumn<bool>("throughStdin");
    QTest::newRow("parameters on standard input") << true;
    QTest::newRow("parameters on the command line") << false;
}

void TestPhoneProcess::goodStartRunsUntilTheConsoleGoes()
{
    QFETCH(bool, throughStdin);
    const QString suffix = throughStdin ? QStringLiteral("good1") : QStringLiteral("good2");
    FakeConsole console(suffix);
    QVERIFY(console.isListening());
    console.setRegistrationAnswer(0);

    QProcess process;
    // A failed check must not leave the window running.
    auto stop = qScopeGuard([&process] { TestPrograms::stop(process); });
    const QByteArray text = encodeStartText(params(suffix));
    if (throughStdin)
        start(process, {QStringLiteral("-p"), QStringLiteral("-")}, text + '\n');
    else
        start(process, {QStringLiteral("-p"), QString::fromLatin1(text)});

    QVERIFY(console.waitForRequests(1, 20000));
    const QString registration = console.requests().constFirst();
    QVERIFY2(registration.startsWith(QStringLiteral("getinitparam##a1b2c3d4##")), qPrintable(registration));
    QVERIFY(registration.section(QStringLiteral("##"), 2).toLongLong() > 0);
    QTRY_COMPARE_WITH_TIMEOUT(console.pushConnections(), 1, 10000);

    // Still running a while after registering: the start was accepted.
    QVERIFY(!process.waitForFinished(1500));
    console.dropRequestClients();
    QVERIFY(process.waitForFinished(30000));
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
    const QString suffix = QStringLiteral("second");
    FakeConsole console(suffix);
    QVERIFY(console.isListening());
    console.setRegistrationAnswer(0);
    const QString text = QString::fromLatin1(encodeStartText(params(suffix)));

    QProcess first;
    auto stop = qScopeGuard([&first] { TestPrograms::stop(first); });
    start(first, {QStringLiteral("-p"), text});
    QVERIFY(console.waitForPushConnections(1, 20000));

    const struct
    {
        QStringList arguments;
        QByteArray printed;
    } cases[] = {
        // A known word is answered with nothing before the connection closes.
        {{}, "Error: unknown error\n"},
        {{"ACTIVATEWINDOW"}, "Error: unknown error\n"},
        {{"a", "b"}, "ERROR: unknown command.\n"},
        {{"setwindowgeometry", "1", "2"}, "ERROR: parameter number cannot match.\n"},
        {{"closevorn"}, "Success!\n"},
    };
    for (const auto &c : cases) {
        QProcess second;
        auto stopSecond = qScopeGuard([&second] { TestPrograms::stop(second); });
        start(second, QStringList{QStringLiteral("-p"), text} + c.arguments);
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 255);
        QCOMPARE(second.readAllStandardOutput(), c.printed);
    }
    QCOMPARE(first.state(), QProcess::Running);
    // Every second start registered as a window of its own, and was refused
    // by finding the first.
    console.dropRequestClients();
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.exitCode(), 0);
}

void TestPhoneProcess::consolePushesReachTheWindow()
{
    const QString suffix = QStringLiteral("pushes");
    FakeConsole console(suffix);
    QVERIFY(console.isListening());
    console.setRegistrationAnswer(0);
    QProcess process;
    auto stop = qScopeGuard([&process] { TestPrograms::stop(process); });
    start(process, {QStringLiteral("-p"), QString::fromLatin1(encodeStartText(params(suffix)))});
    QVERIFY(console.waitForPushConnections(1, 20000));

    // "0" is the true answer while the window is still being built (slow
    // under a loaded sanitizer build), so ask until it exists.
    int asked = 0;
    QDeadlineTimer windowBuilt(60000);
    do {
        console.push(QStringLiteral("gethwnd"));
        QVERIFY(console.waitForPushAnswers(++asked, 20000));
    } while (console.pushAnswers().constLast() == QLatin1String("0") && !windowBuilt.hasExpired());
    QVERIFY2(console.pushAnswers().constLast().toLongLong() > 0, qPrintable(console.pushAnswers().constLast()));

    console.push(QStringLiteral("getuuid"));
    console.push(QStringLiteral("feature##1"));
    console.push(QStringLiteral("gethwnd"));
    console.push(QStringLiteral("setwindowgeometry##304##0##10##20"));
    console.push(QStringLiteral("setwindowgeometry##0##400##10##20"));
    console.push(QStringLiteral("savewindowpos"));
    console.push(QStringLiteral("getuuid"));
    QVERIFY(console.waitForPushAnswers(asked + 5, 20000));
    const QStringList answers = console.pushAnswers().mid(asked);
    QCOMPARE(answers.at(0), QStringLiteral("a1b2c3d4"));
    QVERIFY2(answers.at(1).toLongLong() > 0, qPrintable(answers.at(1)));
    // The height follows the upright picture's aspect (the frame's sizes
    // depend on the display scale the window found).
    QVERIFY2(answers.at(2).toInt() > 304 + 100, qPrintable(answers.at(2)));
    QCOMPARE(answers.at(3), QStringLiteral("-1"));
    QCOMPARE(answers.at(4), QStringLiteral("a1b2c3d4"));

    // The arrangement's words: the window moves itself, keeping its size.
    console.push(QStringLiteral("placewindow##40##50"));
    console.push(QStringLiteral("restorewindow"));
    console.push(QStringLiteral("getwindowrect"));
    QVERIFY(console.waitForPushAnswers(asked + 8, 20000));
    QCOMPARE(console.pushAnswers().mid(asked + 5),
             (QStringList{"1", "1", QStringLiteral("40,50,304,%1,0").arg(answers.at(2))}));
}

QTEST_GUILESS_MAIN(TestPhoneProcess)
#include "tst_phoneprocess.moc"
