#include "LiveProcesses.h"
#include "OtherUserListener.h"
#include "ScopedEnvironment.h"
#include "TestPrograms.h"
#include "TestWaits.h"
#include "adb/AdbRunnable.h"
#include "adb/AdbServerSocket.h"
#include "platform/ProcessControl.h"
#include "platform/UserLocalServer.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {
QByteArray usersAdb(const QStringList &arguments)
{
    return askAdb(arguments, AdbRunnable::kShellReadLimit, AdbRunnable::kStepTimeoutMs).output;
}
} // namespace

// A console killed (or crashed) left its adb server running. That server
// kept every relay address it had reached and reconnected to whoever
// listened there next: another user who bound the freed relay port became
// the user's phone, answered the user's shell commands and received the
// files the user pushed. The road here is the console's own (its relay, the
// adb server it keeps, a simulated phone), in a process of its own that the
// test kills; the neighbour is a real other user.
class TestKilledConsoleAdb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void theUsersAdbNeverReachesWhoeverTakesTheFreedPort();

private:
    ScopedEnvironment m_environment;
    QTemporaryDir m_runtime;
    QTemporaryDir m_home;
};

void TestKilledConsoleAdb::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("adb")).isEmpty())
        QSKIP("no adb on this machine");
    QVERIFY(m_runtime.isValid() && m_home.isValid());
    QVERIFY(QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_environment.set("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    // adb keeps its keys in the home folder.
    m_environment.set("HOME", QFile::encodeName(m_home.path()));
    QVERIFY(AdbServerSocket::path().startsWith(m_runtime.path() + QLatin1Char('/')));
}

void TestKilledConsoleAdb::theUsersAdbNeverReachesWhoeverTakesTheFreedPort()
{
    QProcess host;
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start(TestPrograms::path(QStringLiteral("adb_relay_host")), QStringList());
    auto stop = qScopeGuard([&host] {
        TestPrograms::stop(host);
        for (const qint64 pid : liveProcessesNaming(AdbServerSocket::spec()))
            ::kill(pid_t(pid), SIGKILL);
    });
    QVERIFY(host.waitForStarted(TestWaits::programShown));
    const QByteArray said = TestPrograms::outputThroughFirstLine(host, TestWaits::programShown);
    QVERIFY2(said.startsWith("port "), said.constData());
    const quint16 port = quint16(said.mid(5).trimmed().toUInt());
    QVERIFY(port > 0);
    const QString device = QStringLiteral("127.0.0.1:%1").arg(port);

    // The user's adb reaches the phone through the console's server, which
    // is the console's child.
    QCOMPARE(usersAdb({ "-s", device, "shell", "getprop ro.product.model" }).trimmed(), QByteArray("SIM-0001"));
    const qint64 server = UserLocalServer::listenerPid(AdbServerSocket::path());
    QVERIFY(server > 0);
    QCOMPARE(ProcessControl::instance()->parentPid(server), host.processId());

    host.kill();
    QVERIFY(host.waitForFinished(TestWaits::programShown));
    // The server ends with the console.
    QTRY_VERIFY(!isLiveProcess(server));

    // The neighbour takes the freed relay port; the user's adb then asks
    // for the phone at its address, and pushes a file to it.
    OtherUserListener neighbour;
    if (!neighbour.start(port, TestWaits::reply))
        QSKIP("needs root to listen as another user");
    QVERIFY(neighbour.waitUntilListening(TestWaits::reply));
    QTemporaryDir files;
    QVERIFY(files.isValid());
    QFile secret(files.filePath(QStringLiteral("secret.txt")));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("the user's own\n");
    secret.close();
    const QByteArray shell = usersAdb({ "-s", device, "shell", "getprop ro.product.model" });
    const QByteArray push = usersAdb({ "-s", device, "push", secret.fileName(), "/sdcard/secret.txt" });
    QVERIFY2(!push.contains("pushed"), push.constData());
    QVERIFY2(!shell.contains("SIM-0001"), shell.constData());
    // No server was started for them either.
    QCOMPARE(liveProcessesNaming(AdbServerSocket::spec()), QList<qint64>());

    OtherUserListener::Figures figures;
    QVERIFY(neighbour.stop(TestWaits::reply, &figures));
    QCOMPARE(figures.connections, qint64(0));
    QCOMPARE(figures.bytesReceived, qint64(0));
}

QTEST_GUILESS_MAIN(TestKilledConsoleAdb)
#include "tst_killedconsoleadb.moc"
