#include "TestPrograms.h"
#include "TestWaits.h"
#include "platform/UserLocalServer.h"
#include "windowlink/WindowLinkProtocol.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

// The built console as a desktop with a low limit of open files starts it
// (1,024), against local programs that open connection after connection to
// its three local servers, past what each holds, and say nothing: it keeps
// running, answers while they hold on, and answers a fresh client of every
// server once they leave.
namespace {
constexpr int kConsoleDescriptors = 1024;
// More than each server holds: every cap is passed.
constexpr int kIdlePerServer = 300;

const QString commandServer = QStringLiteral("RodeConsole_RaVadur");
const QString requestServer = QStringLiteral("DuvurAvorive_RaVadur");
const QString pushServer = QStringLiteral("DuvurAvorive2_RaVadur");

// A client program holding idle connections until it is let go.
struct IdleClients
{
    QProcess process;
    int opened = -1;

    ~IdleClients() { TestPrograms::stop(process); }

    bool start(const QString &server, int count)
    {
        if (!TestPrograms::start(process, QStringLiteral("idle_clients"),
                                 {UserLocalServer::socketPath(server), QString::number(count)}))
            return false;
        if (!process.waitForReadyRead(TestWaits::batchDone))
            return false;
        const QByteArray line = process.readLine().trimmed();
        if (!line.startsWith("opened "))
            return false;
        opened = line.mid(7).toInt();
        return true;
    }
    void release()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(TestWaits::reply))
            TestPrograms::stop(process);
    }
};

// What the server of that name answers a fresh client within the deadline:
// the command server's reply, the window link's answer or first question.
QByteArray freshAnswer(const QString &server, const QByteArray &request, const QByteArray &until, int timeoutMs)
{
    QLocalSocket client;
    client.connectToServer(UserLocalServer::socketPath(server));
    if (!client.waitForConnected(TestWaits::channelLinked))
        return "<no connection>";
    client.write(request);
    client.flush();
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs && client.state() == QLocalSocket::ConnectedState
           && (until.isEmpty() || !answer.contains(until))) {
        client.waitForReadyRead(100);
        answer += client.readAll();
    }
    return answer + client.readAll();
}

// Asks every server until each answers, as a later user would.
bool everyServerAnswers(QString *why)
{
    const QByteArray consoleEnd = WindowLinkProtocol::consoleEnd().toUtf8();
    const QByteArray clientEnd = WindowLinkProtocol::clientEnd().toUtf8();
    QDeadlineTimer deadline(TestWaits::programShown);
    QByteArray command;
    QByteArray request;
    QByteArray push;
    while (!deadline.hasExpired()) {
        command = freshAnswer(commandServer, "getlist", QByteArray(), TestWaits::reply);
        request = freshAnswer(requestServer, "getinitparam##nobody##1" + clientEnd, consoleEnd, TestWaits::reply);
        push = freshAnswer(pushServer, QByteArray(), consoleEnd, TestWaits::reply);
        if (command == "ERROR: user not login!" && request.endsWith(consoleEnd) && push.startsWith("getuuid"))
            return true;
        QTest::qWait(500);
    }
    *why = QStringLiteral("command server: \"%1\", request server: \"%2\", push server: \"%3\"")
               .arg(QString::fromUtf8(command.left(80)), QString::fromUtf8(request.left(80)),
                    QString::fromUtf8(push.left(80)));
    return false;
}
} // namespace

class TestLocalPeerLimits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void idleFloodsLeaveEveryServerAnswering();

private:
    QTemporaryDir m_app;
    QTemporaryDir m_runtime;
    QByteArray m_previousRuntime;
    QProcess m_console;
};

void TestLocalPeerLimits::initTestCase()
{
    QVERIFY(m_app.isValid() && m_runtime.isValid());
    const QString program = TestPrograms::install(QStringLiteral("Marlot"), m_app.path());
    QVERIFY(!program.isEmpty());
    m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));

    QProcessEnvironment env = TestPrograms::environment(m_runtime.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_app.filePath(QStringLiteral("data")));
    // Ended by the test; its exit code is not the leak checker's verdict.
    env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    m_console.setProcessEnvironment(env);
    // Its log goes to a file: a pipe nobody empties while the test blocks would stall it.
    m_console.setStandardOutputFile(m_app.filePath(QStringLiteral("console.log")));
    m_console.setStandardErrorFile(m_app.filePath(QStringLiteral("console.log")), QIODevice::Append);
    m_console.start(TestPrograms::path(QStringLiteral("with_fd_limit")), {QString::number(kConsoleDescriptors), program});
    QVERIFY(m_console.waitForStarted(TestWaits::programShown));
    QString why;
    QVERIFY2(everyServerAnswers(&why), qPrintable(why));
}

void TestLocalPeerLimits::cleanupTestCase()
{
    TestPrograms::stop(m_console);
    qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
}

void TestLocalPeerLimits::idleFloodsLeaveEveryServerAnswering()
{
    // Phone windows' connections first: the command line is still served meanwhile.
    std::vector<std::unique_ptr<IdleClients>> clients;
    for (const QString &server : {requestServer, pushServer}) {
        clients.push_back(std::make_unique<IdleClients>());
        QVERIFY(clients.back()->start(server, kIdlePerServer));
        QVERIFY(clients.back()->opened > 0);
    }
    QCOMPARE(freshAnswer(commandServer, "getlist", QByteArray(), TestWaits::reply), QByteArray("ERROR: user not login!"));

    clients.push_back(std::make_unique<IdleClients>());
    QVERIFY(clients.back()->start(commandServer, kIdlePerServer));
    QCOMPARE(m_console.state(), QProcess::Running);
    for (const auto &idle : clients)
        idle->release();

    QString why;
    QVERIFY2(everyServerAnswers(&why), qPrintable(why));
    QCOMPARE(m_console.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestLocalPeerLimits)
#include "tst_localpeerlimits.moc"
