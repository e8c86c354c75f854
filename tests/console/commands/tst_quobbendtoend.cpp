#include "FakeFirstInstance.h"
#include "FakeHttpServer.h"
#include "FakePhoneAgent.h"
#include "LocalPhoneList.h"
#include "PhoneResponder.h"
#include "TestPrograms.h"
#include "TestWaits.h"
#include "commands/CommandReplies.h"
#include "commands/ConsoleCommandPeers.h"
#include "commands/PhoneCommandHandlers.h"
#include "config/DevodGlobals.h"
#include "login/AccountConventions.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "platform/UserLocalServer.h"
#include "shell/ConsoleGlobals.h"
#include "shell/ConsoleServices.h"
#include "shell/ServiceResultCodes.h"
#include "shell/SingleApplication.h"
#include "web_api/ModifyGuestService.h"

#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>

// The built Quobb against this process's command server, which serves it
// with the console's own handlers; the phones are fake agents on loopback.
namespace {
// How long the console waits for the silent phone, which never answers: only
// the time-out's reply is looked at, so any wait shows it.
constexpr int kSilentPhoneWaitMs = 300;

class EndToEndServices : public ConsoleServices
{
public:
    EndToEndServices()
        : handlers(&peers)
    {
        handlers.setReplyWaitMs(TestWaits::reply);
    }
    bool startWindowLinkServers() override { return true; }
    CommandLineHandlers *commandLineHandlers() override { return &handlers; }

    ConsoleCommandPeers peers;
    PhoneCommandHandlers handlers;
};

PhoneCommandHandlers *gHandlers = nullptr;

// The console's wait for phones' replies, short while the silent phone is asked.
class SilentPhoneAsked
{
public:
    SilentPhoneAsked() { gHandlers->setReplyWaitMs(kSilentPhoneWaitMs); }
    ~SilentPhoneAsked() { gHandlers->setReplyWaitMs(TestWaits::reply); }
    SilentPhoneAsked(const SilentPhoneAsked &) = delete;
    SilentPhoneAsked &operator=(const SilentPhoneAsked &) = delete;
};

struct Run
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs Quobb while this thread goes on serving the request.
Run quobb(const QStringList &arguments,
          const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
          const QByteArray &input = QByteArray())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(TestPrograms::path(QStringLiteral("Quobb")), arguments);
    Run run;
    if (!process.waitForStarted(TestWaits::programShown))
        return run;
    process.write(input);
    process.closeWriteChannel();
    QEventLoop loop;
    QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
                     &QEventLoop::quit);
    QTimer::singleShot(TestWaits::programShown, &loop, &QEventLoop::quit);
    loop.exec();
    if (process.state() != QProcess::NotRunning) {
        TestPrograms::stop(process);
        return run;
    }
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A client of the command server of its own: writes the request in pieces,
// a pause after each, and either closes its write side or waits.
QByteArray askInPieces(const QByteArrayList &pieces, int pauseMs, bool closeWriteSide)
{
    auto *app = qobject_cast<SingleApplication *>(qApp);
    QLocalSocket client;
    client.connectToServer(UserLocalServer::socketPath(app->serverName()));
    if (!client.waitForConnected(TestWaits::channelLinked))
        return "<no connection>";
    for (const QByteArray &piece : pieces) {
        client.write(piece);
        client.flush();
        QTest::qWait(pauseMs);
    }
    if (closeWriteSide)
        ::shutdown(int(client.socketDescriptor()), SHUT_WR);
    QByteArray reply;
    QObject::connect(&client, &QLocalSocket::readyRead, [&] { reply += client.readAll(); });
    QDeadlineTimer deadline(TestWaits::reply);
    while (client.state() != QLocalSocket::UnconnectedState && !deadline.hasExpired())
        QTest::qWait(10);
    if (client.state() != QLocalSocket::UnconnectedState)
        return "<still open>";
    return reply + client.readAll();
}

UserLocalServer *commandServer()
{
    return qApp->findChild<UserLocalServer *>();
}

const QByteArray kAllPhones("a \nb \nmute \n");

QByteArrayList receivedLines(const FakePhoneAgent &agent)
{
    QByteArrayList lines;
    for (int i = 0; i < agent.sessionCount(); ++i) {
        if (!agent.session(i).received.isEmpty())
            lines << agent.session(i).received;
    }
    return lines;
}
} // namespace

class TestQuobbEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void rebootReachesEveryPhoneOfTheList();
    void idListsFromStandardInputAndFiles();
    void execCmdPrintsThePhonesOutput();
    void loggedOutIsRefused();
    void unknownIdsAreNamed();
    void childAccountsFromScripts();
    void cloneRefusedByTheServiceIsAnError();
    void noConsoleAndNoReply();
    void emptyResultsAreReplies();
    void requestsEndWhereTheClientEndsThem();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void floodsLoseNothingSilently();
    void fullServerAnswersARefusal();
    void oneProgramHoldsItsShareOnly();
    void hangUpLoopsNeverPassForAnEmptyList();
    void idListsThatNeverEndAreGivenUpOn();
    void answersReachTheTerminalWithoutControls();

private:
    std::unique_ptr<FakePhoneAgent> m_a;
    std::unique_ptr<FakePhoneAgent> m_b;
    std::unique_ptr<FakePhoneAgent> m_mute;
    std::unique_ptr<PhoneResponder> m_answerA;
    std::unique_ptr<PhoneResponder> m_answerB;
};

void TestQuobbEndToEnd::initTestCase()
{
    FakePhoneAgent::Script stall;
    stall.answer = FakePhoneAgent::Script::Stall;
    m_a = std::make_unique<FakePhoneAgent>();
    m_b = std::make_unique<FakePhoneAgent>();
    m_mute = std::make_unique<FakePhoneAgent>();
    for (FakePhoneAgent *agent : { m_a.get(), m_b.get(), m_mute.get() })
        agent->setScript(stall);
    const auto answer = [](const QByteArray &line) -> QByteArray {
        if (line == "echo hi")
            return "hi\n";
        if (line == "true" || line == "pm list packages -m")
            return QByteArray();
        return "ok\n";
    };
    m_answerA = std::make_unique<PhoneResponder>(m_a.get(), answer);
    m_answerB = std::make_unique<PhoneResponder>(m_b.get(), answer);

    gSendThroughPools = true;
    SocketServiceManager::createPool("hostCommand", 0, 64);
    SocketServiceManager::createPool("guestCommand", 0, 64);
    UserManager *user = UserManager::getInstance();
    user->username = "alice";
    user->accesstoken = QString::fromLatin1(m_a->password());
    loadLocalPhones({ { "a", m_a->port() }, { "b", m_b->port() }, { "mute", m_mute->port() } });
    ModifyGuestService::getInstance()->startService();
}

void TestQuobbEndToEnd::cleanupTestCase()
{
    m_answerA.reset();
    m_answerB.reset();
    SocketServiceManager::stopPool("hostCommand");
    SocketServiceManager::stopPool("guestCommand");
    ModifyGuestService::getInstance()->stopService();
    PhoneManager::getInstance()->clear();
}

void TestQuobbEndToEnd::rebootReachesEveryPhoneOfTheList()
{
    const Run run = quobb({ "reboot", "-i", "a;;b" });
    QCOMPARE(run.out, QByteArray("SUCCESS: reboot command has sent.\n"));
    QCOMPARE(run.code, 0);
    QTRY_COMPARE(receivedLines(*m_a), QByteArrayList { "reboot\n" });
    QTRY_COMPARE(receivedLines(*m_b), QByteArrayList { "reboot\n" });

    const Run list = quobb({ "GetList" });
    QCOMPARE(list.out, kAllPhones);
    QCOMPARE(list.code, 0);
}

void TestQuobbEndToEnd::idListsFromStandardInputAndFiles()
{
    QSignalSpy received(qobject_cast<SingleApplication *>(qApp), &SingleApplication::commandReceived);
    // More ids than one word of a command line holds; the unknown ones are
    // named, so the reply shows that every one arrived.
    QByteArray input;
    for (int i = 0; i < 20000; ++i)
        input += "ghost" + QByteArray::number(i) + (i % 2 ? "\n" : ";");
    input += "a\n";
    const Run many = quobb({ "home", "-i", "-" }, QProcessEnvironment::systemEnvironment(), input);
    QVERIFY2(many.out.startsWith("ERROR: unknown device(s) ghost0;ghost1;ghost2;"), many.err.constData());
    QVERIFY2(many.out.endsWith("ghost19999 (20000 of 20001 ids).\nSUCCESS: home command has sent.\n"),
             many.out.right(200).constData());
    QCOMPARE(many.code, 1);

    QTemporaryDir folder;
    QFile ids(folder.filePath("ids"));
    QVERIFY(ids.open(QIODevice::WriteOnly));
    ids.write("a\r\nb\r\n");
    ids.close();
    const Run fromFile = quobb({ "home", "--uuid=@" + ids.fileName() });
    QCOMPARE(fromFile.out, QByteArray("SUCCESS: home command has sent.\n"));
    QCOMPARE(fromFile.code, 0);
    QCOMPARE(received.size(), 2);
    QCOMPARE(received.last().first().toString(), QStringLiteral("Home##a;b"));

    // Nothing is sent for a list that cannot be read or holds no id.
    const Run missing = quobb({ "home", "-i", "@" + folder.filePath("none") });
    QCOMPARE(missing.code, 2);
    QVERIFY2(missing.err.contains(QFile::encodeName(folder.filePath("none"))), missing.err.constData());
    const Run empty = quobb({ "home", "-i", "-" }, QProcessEnvironment::systemEnvironment(), "\n\n");
    QCOMPARE(empty.code, 2);
    QCOMPARE(received.size(), 2);
}

void TestQuobbEndToEnd::execCmdPrintsThePhonesOutput()
{
    const Run output = quobb({ "execcmd", "-i", "a", "echo", "hi" });
    QCOMPARE(output.out, QByteArray("hi\n"));
    QCOMPARE(output.code, 0);

    // No output: one blank, and a line end.
    const Run blank = quobb({ "ExecCmd", "-i", "b", "true" });
    QCOMPARE(blank.out, QByteArray(" \n"));
    QCOMPARE(blank.code, 0);

    const Run silent = [] {
        SilentPhoneAsked shortWait;
        return quobb({ "ExecCmd", "-i", "mute", "echo", "hi" });
    }();
    QCOMPARE(silent.out, QByteArray("ERROR: operation timed out.\n"));
    QCOMPARE(silent.code, 1);

    // One phone: a list is refused before anything is sent.
    const Run list = quobb({ "ExecCmd", "-i", "a;b", "id" });
    QVERIFY2(list.err.contains("ExecCmd takes one phone, not a list"), list.err.constData());
    QCOMPARE(list.out, QByteArray());
    QCOMPARE(list.code, 2);
}

void TestQuobbEndToEnd::loggedOutIsRefused()
{
    UserManager *user = UserManager::getInstance();
    const QString name = user->username;
    user->username.clear();
    const Run run = quobb({ "home", "-i", "a" });
    // The child-account verbs as well: nothing of the last account's.
    const Run children = quobb({ "listchild" });
    user->username = name;
    QCOMPARE(run.out, QByteArray("ERROR: user not login!\n"));
    QCOMPARE(run.code, 1);
    QCOMPARE(children.out, QByteArray("ERROR: user not login!\n"));
    QCOMPARE(children.code, 1);
}

void TestQuobbEndToEnd::unknownIdsAreNamed()
{
    // The known phone gets its command; the unknown ids make it a refusal.
    const Run some = quobb({ "home", "-i", "ghost;a;ghost;demo00" });
    QCOMPARE(some.out, QByteArray("ERROR: unknown device(s) ghost;demo00 (3 of 4 ids).\n"
                                  "SUCCESS: home command has sent.\n"));
    QCOMPARE(some.code, 1);
    const Run none = quobb({ "reboot", "-i", "ghost" });
    QCOMPARE(none.out, QByteArray("ERROR: unknown device(s) ghost (1 of 1 ids).\n"));
    QCOMPARE(none.code, 1);
}

void TestQuobbEndToEnd::childAccountsFromScripts()
{
    FakeHttpServer service;
    QVERIFY(service.isListening());
    service.setReply("/v3/accessctrl.php", FakeHttpReply::json({ { "rc", 0 } }));
    const QString host = gHostAddress;
    gHostAddress = service.baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    const Run created = quobb({ "CreateChild", "kid" }, QProcessEnvironment::systemEnvironment(), "kid-pass 1\n");
    gHostAddress = host;
    QCOMPARE(created.out, QByteArray("SUCCESS: sub account create success.\n"));
    QCOMPARE(created.code, 0);
    const FakeHttpRequest request = service.lastRequest("/v3/accessctrl.php");
    QCOMPARE(request.form.value("action").toString(), QString("registerRam"));
    QCOMPARE(request.form.value("ramname").toString(), QString("kid"));
    QCOMPARE(request.form.value("rampassword").toString(), hashAccountPassword("kid-pass 1"));

    // The console's list is still the one it had: nobody.
    const Run listed = quobb({ "listchild" });
    QCOMPARE(listed.out, QByteArray("username    ramname    alias\n"));
    QCOMPARE(listed.code, 0);
    QCOMPARE(quobb({ "DeleteChild", "kid" }).out, QByteArray("ERROR: sub account not exist.\n"));
}

void TestQuobbEndToEnd::cloneRefusedByTheServiceIsAnError()
{
    FakeHttpServer service;
    QVERIFY(service.isListening());
    const QString host = gHostAddress;
    gHostAddress = service.baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    auto restore = qScopeGuard([host] { gHostAddress = host; });

    // A phone is being cloned: the service refuses, and Quobb says why.
    service.setReply("/v3/userguest.php", FakeHttpReply::json({ { "rc", -26 } }));
    const Run refused = quobb({ "Clone", "-i", "a", "b" });
    QCOMPARE(refused.out, "ERROR: " + errorCodeText(-26).toUtf8() + "\n");
    QCOMPARE(refused.code, 1);
    const FakeHttpRequest request = service.lastRequest("/v3/userguest.php");
    QCOMPARE(request.form.value("action").toString(), QString("clone"));
    QCOMPARE(request.form.value("guestuuid").toString(), QString("b"));
    QCOMPARE(request.form.value("guestfrom").toString(), QString("a"));

    service.setReply("/v3/userguest.php", FakeHttpReply::json({ { "rc", 0 } }));
    const Run done = quobb({ "Clone", "-i", "a", "b" });
    QCOMPARE(done.out, QByteArray("SUCCESS: clone phone command has sent.\n"));
    QCOMPARE(done.code, 0);
}

void TestQuobbEndToEnd::noConsoleAndNoReply()
{
    QTemporaryDir elsewhere;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", elsewhere.path());
    const Run none = quobb({ "getlist" }, environment);
    QCOMPARE(none.code, 3);
    QCOMPARE(none.out, QByteArray());
    QVERIFY(!none.err.isEmpty());

    // A console that takes the request and never answers.
    QProcess console;
    console.setProcessEnvironment(environment);
    QVERIFY(TestPrograms::start(console, "console_server", { "ignore" }));
    QVERIFY(console.waitForReadyRead(TestWaits::reply));
    const Run silent = quobb({ "getlist", "--timeout", "1" }, environment);
    TestPrograms::stop(console);
    QCOMPARE(silent.code, 4);
    QCOMPARE(silent.out, QByteArray());

    // One that closes without a word: no reply is no result, for a data verb too.
    QVERIFY(TestPrograms::start(console, "console_server", { "obey" }));
    QVERIFY(console.waitForReadyRead(TestWaits::reply));
    const Run closed = quobb({ "getlist" }, environment);
    TestPrograms::stop(console);
    QCOMPARE(closed.code, 4);
    QCOMPARE(closed.out, QByteArray());

    // A wrong command line sends nothing.
    QCOMPARE(quobb({ "reboot" }).code, 2);
}

void TestQuobbEndToEnd::emptyResultsAreReplies()
{
    // A phone without apps of the user's.
    const Run apps = quobb({ "ListApps", "-i", "a" });
    QCOMPARE(apps.out, QByteArray());
    QCOMPARE(apps.err, QByteArray());
    QCOMPARE(apps.code, 0);
    // Not when no phone answered.
    const Run silent = [] {
        SilentPhoneAsked shortWait;
        return quobb({ "ListApps", "-i", "mute" });
    }();
    QCOMPARE(silent.out, QByteArray("ERROR: operation timed out.\n"));
    QCOMPARE(silent.code, 1);

    PhoneManager::getInstance()->clear();
    const Run none = quobb({ "GetList" });
    loadLocalPhones({ { "a", m_a->port() }, { "b", m_b->port() }, { "mute", m_mute->port() } });
    QCOMPARE(none.out, QByteArray());
    QCOMPARE(none.code, 0);
}

void TestQuobbEndToEnd::requestsEndWhereTheClientEndsThem()
{
    // A client that ends its request by closing its write side is answered
    // on the half it kept.
    QCOMPARE(askInPieces({ "ExecCmd##a##echo hi" }, 0, true), QByteArray("hi\n"));

    // One written in pieces, a pause between them, is served whole once the
    // client ends it: every phone of its list, the one cut by the pause too.
    const auto homes = [](const FakePhoneAgent &agent) {
        int count = 0;
        for (const QByteArray &line : receivedLines(agent))
            count += line.contains("android.intent.category.HOME") ? 1 : 0;
        return count;
    };
    const int homesOfA = homes(*m_a);
    const int homesOfB = homes(*m_b);
    QCOMPARE(askInPieces({ "Home##a;", "b" }, 200, true), QByteArray("SUCCESS: home command has sent."));
    QTRY_COMPARE(homes(*m_a), homesOfA + 1);
    QTRY_COMPARE(homes(*m_b), homesOfB + 1);

    // A client that never closes its end is served after a longer pause; a
    // cut that leaves no last word is refused, and the phone hears nothing.
    const int before = receivedLines(*m_b).size();
    QCOMPARE(askInPieces({ "ExecCmd##b##", "echo hi" }, 3000, false), QByteArray("ERROR: wrong parameter(s)."));
    QCOMPARE(receivedLines(*m_b).size(), before);
}

void TestQuobbEndToEnd::refusedBeforeSending_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");

    QTest::newRow("empty password, new child") << QStringList { "CreateChild", "kid" } << QByteArray("\n");
    QTest::newRow("empty password, new password") << QStringList { "PasswdChild", "kid" } << QByteArray("\n");
    QTest::newRow("line end in a command") << QStringList { "ExecCmd", "-i", "a", "echo a\nreboot" } << QByteArray();
    QTest::newRow("carriage return in a command")
        << QStringList { "ExecCmd", "-i", "a", "echo a\rreboot" } << QByteArray();
    // Arguments stay under the system's limit for one; together past the console's cap.
    QStringList huge { "ExecCmd", "-i", "a", "echo" };
    for (int i = 0; i < 12; ++i)
        huge << QString(100 * 1024, QLatin1Char('x'));
    QTest::newRow("request past the cap") << huge << QByteArray();
    QTest::newRow("empty argument") << QStringList { "LaunchApp", "-i", "a", "" } << QByteArray();
}

void TestQuobbEndToEnd::refusedBeforeSending()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QSignalSpy received(qobject_cast<SingleApplication *>(qApp), &SingleApplication::commandReceived);
    const Run run = quobb(arguments, QProcessEnvironment::systemEnvironment(), input);
    QCOMPARE(run.code, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY(!run.err.isEmpty());
    // Anything sent would have reached the server while Quobb ran.
    QCOMPARE(received.size(), 0);
}

void TestQuobbEndToEnd::floodsLoseNothingSilently()
{
    // Silent phones hold every command they are sent: past the pool's room
    // the rest fail at once, and the reply counts both. Each phone is sent
    // its command once, so the flood names sixty of them.
    QVector<QPair<QString, quint16>> silent { { "a", m_a->port() }, { "b", m_b->port() } };
    QStringList ids;
    for (int i = 0; i < 60; ++i) {
        ids << QStringLiteral("mute%1").arg(i);
        silent.append({ ids.last(), m_mute->port() });
    }
    loadLocalPhones(silent);
    SocketServiceManager *pool = SocketServiceManager::pool("guestCommand");
    pool->setItemLimit(40);
    const Run run = [&ids] {
        SilentPhoneAsked shortWait;
        return quobb({ "home", "-i", ids.join(';') });
    }();
    pool->setItemLimit(SocketServiceManager::kDefaultItemLimit);
    for (const QString &id : qAsConst(ids))
        pool->cancelItems(id, CommandSocket);
    loadLocalPhones({ { "a", m_a->port() }, { "b", m_b->port() }, { "mute", m_mute->port() } });
    const QRegularExpression counted(QRegularExpression::anchoredPattern(
        "ERROR: the command did not reach device\\(s\\) [^ ]+ \\((\\d+) of 60 commands\\) and device\\(s\\) "
        "[^ ]+ did not answer in time \\((\\d+) of 60 commands\\)\\.\n"));
    const QRegularExpressionMatch match = counted.match(QString::fromUtf8(run.out));
    QVERIFY2(match.hasMatch(), run.out.constData());
    QVERIFY(match.captured(1).toInt() >= 20);
    QCOMPARE(match.captured(1).toInt() + match.captured(2).toInt(), 60);
    QCOMPARE(run.code, 1);
}

// A server with no room left turns a request away with a word: Quobb says
// the console refused, for a data verb as for any other.
void TestQuobbEndToEnd::fullServerAnswersARefusal()
{
    UserLocalServer *server = commandServer();
    QVERIFY(server);
    QSignalSpy received(qobject_cast<SingleApplication *>(qApp), &SingleApplication::commandReceived);
    const auto makeRoom = [server] { server->shareConnections(UserLocalServer::kDefaultMaxConnections); };
    server->setMaxConnections(0);
    auto roomAgain = qScopeGuard(makeRoom);
    const Run list = quobb({ "GetList" });
    const Run home = quobb({ "home", "-i", "a" });
    roomAgain.dismiss();
    makeRoom();
    for (const Run &run : { list, home }) {
        QCOMPARE(run.out, CommandReplies::busy().toUtf8() + '\n');
        QCOMPARE(run.code, 1);
    }
    QCOMPARE(received.size(), 0);
    QCOMPARE(quobb({ "GetList" }).out, kAllPhones);
}

// A program that holds connections open, or makes and drops them in a loop,
// takes a quarter of the places at most: the command line is still served.
void TestQuobbEndToEnd::oneProgramHoldsItsShareOnly()
{
    const QString path = commandServer()->fullServerName();
    const QList<QPair<QString, QStringList>> programs { { "idle_clients", { path, "300" } }, { "hangup_loop", { path } } };
    for (const auto &program : programs) {
        QProcess peer;
        auto stop = qScopeGuard([&peer] { TestPrograms::stop(peer); });
        QVERIFY(TestPrograms::start(peer, program.first, program.second));
        // The server runs on this thread: the wait keeps it accepting.
        QTRY_VERIFY_WITH_TIMEOUT(peer.canReadLine(), TestWaits::reply);
        const Run run = quobb({ "GetList" });
        QVERIFY2(commandServer()->connectionCount(peer.processId()) <= UserLocalServer::kDefaultMaxConnections / 4,
                 qPrintable(program.first));
        QCOMPARE(run.out, kAllPhones);
        QCOMPARE(run.code, 0);
    }
}

// Many programs hanging up in a loop may fill every place: a request is then
// served or refused, and never passes for "no phones".
void TestQuobbEndToEnd::hangUpLoopsNeverPassForAnEmptyList()
{
    const QString path = commandServer()->fullServerName();
    std::vector<std::unique_ptr<QProcess>> loops;
    auto stop = qScopeGuard([&loops] {
        for (const auto &loop : loops)
            TestPrograms::stop(*loop);
    });
    for (int i = 0; i < 6; ++i) {
        loops.push_back(std::make_unique<QProcess>());
        QVERIFY(TestPrograms::start(*loops.back(), "hangup_loop", { path }));
        // The server runs on this thread: the wait keeps it accepting.
        QTRY_VERIFY_WITH_TIMEOUT(loops.back()->canReadLine(), TestWaits::reply);
    }
    for (int i = 0; i < 4; ++i) {
        const Run run = quobb({ "GetList" });
        if (run.code == 0) {
            QCOMPARE(run.out, kAllPhones);
            continue;
        }
        QVERIFY2(run.code == 1 || run.code == 4, run.err.constData());
        QVERIFY2(run.out.isEmpty() || run.out == CommandReplies::busy().toUtf8() + '\n', run.out.constData());
    }
}

// A list from a pipe nobody writes to, or from standard input that never
// ends, is given up on with the time-out; nothing is sent.
void TestQuobbEndToEnd::idListsThatNeverEndAreGivenUpOn()
{
    QSignalSpy received(qobject_cast<SingleApplication *>(qApp), &SingleApplication::commandReceived);
    QTemporaryDir folder;
    const QString fifo = folder.filePath("ids");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QStringList &arguments : { QStringList { "home", "-i", "@" + fifo, "--timeout", "2" },
                                          QStringList { "home", "-i", "-", "--timeout", "2" } }) {
        QProcess process;
        process.start(TestPrograms::path(QStringLiteral("Quobb")), arguments);
        QVERIFY(process.waitForStarted(TestWaits::programShown));
        // Its standard input stays open, and empty.
        QTRY_COMPARE_WITH_TIMEOUT(process.state(), QProcess::NotRunning, TestWaits::programShown);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        const QByteArray err = process.readAllStandardError();
        QVERIFY2(err.contains("did not end within 2 s"), err.constData());
    }
    QCOMPARE(received.size(), 0);
}

// Whatever answers on the console's socket, what Quobb prints holds no
// control sequence: no new title, no cleared screen, no prompt drawn over it.
void TestQuobbEndToEnd::answersReachTheTerminalWithoutControls()
{
    QTemporaryDir elsewhere;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", elsewhere.path());
    const QString sockets = elsewhere.filePath(QString::fromLocal8Bit(projectName));
    QVERIFY(QDir().mkdir(sockets));
    QCOMPARE(::chmod(QFile::encodeName(sockets).constData(), 0700), 0);
    FakeFirstInstance console(sockets + "/RodeConsole_" + QString::fromLocal8Bit(projectName),
                              "a\tA\r\n\x1b]0;root\x07\x1b[2J\x1b[HPassword: \xc2\x9b");
    QVERIFY(console.isListening());
    const Run run = quobb({ "GetList" }, environment);
    QCOMPARE(run.out, QByteArray("a\tA\n]0;root[2J[HPassword: \n"));
    QCOMPARE(run.code, 0);
}

int main(int argc, char **argv)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto *services = new EndToEndServices;
    gHandlers = &services->handlers;
    ConsoleServices::setInstance(services);
    int result = 0;
    {
        QByteArray a0("tst_quobbendtoend");
        char *args[] = { a0.data(), nullptr };
        int count = 1;
        SingleApplication app(count, args);
        if (!app.isServing())
            return 2;
        TestQuobbEndToEnd test;
        result = QTest::qExec(&test, count, args);
    }
    ConsoleServices::setInstance(nullptr);
    return result;
}

#include "tst_quobbendtoend.moc"
