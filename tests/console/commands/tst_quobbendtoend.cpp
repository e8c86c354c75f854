#include "FakeHttpServer.h"
#include "FakePhoneAgent.h"
#include "LocalPhoneList.h"
#include "PhoneResponder.h"
#include "TestPrograms.h"
#include "commands/ConsoleCommandPeers.h"
#include "commands/PhoneCommandHandlers.h"
#include "config/DevodGlobals.h"
#include "login/AccountConventions.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleGlobals.h"
#include "shell/ConsoleServices.h"
#include "shell/SingleApplication.h"
#include "TestWaits.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The built Quobb against this process's command server, which serves it
// with the console's own handlers; the phones are fake agents on loopback.
namespace {
// Long enough for a loaded machine; the silent phone's case waits it out.
constexpr int kReplyWaitMs = 3000;

class EndToEndServices : public ConsoleServices
{
public:
    EndToEndServices()
        : handlers(&peers)
    {
        handlers.setReplyWaitMs(kReplyWaitMs);
    }
    void startWindowLinkServers() override { }
    CommandLineHandlers *commandLineHandlers() override { return &handlers; }

    ConsoleCommandPeers peers;
    PhoneCommandHandlers handlers;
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
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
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
    void execCmdPrintsThePhonesOutput();
    void loggedOutIsRefused();
    void childAccountsFromScripts();
    void noConsoleAndNoReply();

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
        if (line == "true")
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
}

void TestQuobbEndToEnd::cleanupTestCase()
{
    m_answerA.reset();
    m_answerB.reset();
    SocketServiceManager::stopPool("hostCommand");
    SocketServiceManager::stopPool("guestCommand");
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
    QCOMPARE(list.out, QByteArray("a \nb \nmute \n"));
    QCOMPARE(list.code, 0);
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

    const Run silent = quobb({ "ExecCmd", "-i", "mute", "echo", "hi" });
    QCOMPARE(silent.out, QByteArray("ERROR: operation timed out.\n"));
    QCOMPARE(silent.code, 1);

    const Run unknown = quobb({ "ExecCmd", "-i", "a;b", "id" });
    QCOMPARE(unknown.out, QByteArray("ERROR: -i/--uuid is needed.\n"));
    QCOMPARE(unknown.code, 1);
}

void TestQuobbEndToEnd::loggedOutIsRefused()
{
    UserManager *user = UserManager::getInstance();
    const QString name = user->username;
    user->username.clear();
    const Run run = quobb({ "home", "-i", "a" });
    user->username = name;
    QCOMPARE(run.out, QByteArray("ERROR: user not login!\n"));
    QCOMPARE(run.code, 1);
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

    // A wrong command line sends nothing.
    QCOMPARE(quobb({ "reboot" }).code, 2);
}

int main(int argc, char **argv)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ConsoleServices::setInstance(new EndToEndServices);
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
