#include "agent/AdbEchoChannel.h"
#include "agent/PhoneAgentServer.h"
#include "agent/SimulatedAdbDevice.h"
#include "agent/SimulatedPhones.h"

#include "LocalPhoneList.h"
#include "OtherUserClient.h"
#include "ProcTcpTable.h"
#include "ScopedEnvironment.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "adb/AdbManager.h"
#include "adb/AdbRunnable.h"
#include "adb/AdbServerKeeper.h"
#include "adb/AdbServerSocket.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "platform/UserRuntimeFolder.h"
#include "util/ProcessExecution.h"

#include <QDir>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const QString kRoadPhone = QStringLiteral("simA0001");

// The process listening on a local socket, from the kernel; 0 when none.
pid_t listenerOfLocalSocket(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address {};
    if (size_t(native.size()) >= sizeof(address.sun_path))
        return 0;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()) + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    pid_t pid = 0;
    ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0
        && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0)
        pid = credentials.pid;
    if (fd >= 0)
        ::close(fd);
    return pid;
}

// The TCP ports a process listens on, by its sockets' inodes.
QList<quint16> tcpListenersOf(pid_t pid)
{
    QSet<quint64> inodes;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget().section(QLatin1Char('/'), -1);
        if (target.startsWith(QLatin1String("socket:[")))
            inodes.insert(target.mid(8, target.size() - 9).toULongLong());
    }
    QList<quint16> ports;
    for (const ProcTcpTable::Row &row : ProcTcpTable::rows()) {
        if (row.state == ProcTcpTable::kListen && inodes.contains(row.inode))
            ports << row.localPort;
    }
    return ports;
}

QByteArray roadAdbAnswer(const QStringList &arguments)
{
    return runAdb(arguments, AdbRunnable::kStepReadLimit, false).trimmed();
}
} // namespace

// The whole ADB road as a user walks it, with the machine's adb: the relay
// port of a simulated phone, the adb server the console keeps (the user's
// own, on a socket in the private runtime folder), a shell command that
// reaches the phone, and another user turned away.
class TestAdbRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void theUsersAdbReachesThePhoneAndNobodyElseDoes();

private:
    ScopedEnvironment m_environment;
    QTemporaryDir m_runtime;
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<PhoneAgentServer> m_agent;
    std::unique_ptr<AdbManager> m_relay;
};

void TestAdbRoad::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("adb")).isEmpty())
        QSKIP("no adb on this machine");
    // A runtime folder of this test's own: the adb server it starts is its own.
    QVERIFY(m_runtime.isValid());
    QVERIFY(QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_environment.set("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    // adb's server writes its log to the temporary folder.
    m_environment.set("TMPDIR", QFile::encodeName(m_runtime.path()));
    QVERIFY(AdbServerSocket::path().startsWith(m_runtime.path() + QLatin1Char('/')));
    m_folder = std::make_unique<TempAppFolder>();

    m_agent = std::make_unique<PhoneAgentServer>();
    installAdbChannel(m_agent.get(), std::make_shared<SimulatedPhones>());
    m_agent->setPasswords({ "sim-access" });
    m_agent->setPhones({ kRoadPhone });
    const quint16 agentPort = m_agent->listen(0);
    QVERIFY(agentPort != 0);
    UserManager::getInstance()->accesstoken = QStringLiteral("sim-access");
    UserManager::getInstance()->newWan = false;
    loadLocalPhones({ { kRoadPhone, agentPort } });
    m_relay = std::make_unique<AdbManager>();
    // The test stands for the console, whose child the user's adb server is.
    AdbServerKeeper::keepInThisProcess();
}

void TestAdbRoad::cleanupTestCase()
{
    // Its "adb disconnect" runs reach the test's server too, or start it anew.
    if (m_relay) {
        m_relay->disableAllAdb();
        QTRY_VERIFY(m_relay->adbUuids().isEmpty());
        QVERIFY(m_relay->waitForDisconnects(TestWaits::reply));
    }
    m_relay.reset();
    // The adb server the test kept: ended, and waited for.
    const pid_t server = listenerOfLocalSocket(AdbServerSocket::path());
    AdbServerKeeper::resetForTests();
    if (server > 0)
        QTRY_VERIFY(::kill(server, 0) != 0);
    PhoneManager::getInstance()->clear();
    m_agent.reset();
    m_folder.reset();
}

void TestAdbRoad::theUsersAdbReachesThePhoneAndNobodyElseDoes()
{
    const int port = emit m_relay->sig_enableSingleAdb(kRoadPhone);
    QVERIFY(port >= AdbManager::kFirstPort);
    const QString device = QStringLiteral("127.0.0.1:%1").arg(port);

    QVERIFY(roadAdbAnswer({ QStringLiteral("connect"), device }).contains("connected to"));
    const pid_t server = listenerOfLocalSocket(AdbServerSocket::path());
    QVERIFY(server > 0);
    // The server listens in the user's private folder, and on no TCP port.
    QVERIFY(UserRuntimeFolder::isPrivateFolder(QFileInfo(AdbServerSocket::path()).path()));
    QCOMPARE(tcpListenersOf(server), QList<quint16>());

    QVERIFY(QTest::qWaitFor(
        [&] {
            return roadAdbAnswer({ QStringLiteral("-s"), device, QStringLiteral("get-state") }) == "device";
        },
        TestWaits::channelLinked));
    QCOMPARE(roadAdbAnswer({ QStringLiteral("-s"), device, QStringLiteral("shell"),
                             QStringLiteral("getprop ro.product.model") }),
             QByteArray("SIM-0001"));
    // So does a shell of the user's that names the server as the reply says.
    QByteArray output;
    QVERIFY(execCommandEx({ QStringLiteral("env"), AdbServerSocket::environmentEntry(), QStringLiteral("adb"),
                            QStringLiteral("devices") },
                          output, nullptr, TestWaits::reply, TestWaits::reply));
    QVERIFY2(output.contains(device.toUtf8() + "\tdevice"), output.constData());

    if (!OtherUserClient::canRun())
        QSKIP("needs root to connect as another user");
    // Another user on the relay port: closed before a byte reaches the phone.
    const QByteArray hello = SimulatedAdbDevice::encode(
        { SimulatedAdbDevice::kConnect, SimulatedAdbDevice::kVersion, 4096, "host::features=cmd" });
    OtherUserClient intruder;
    QVERIFY(intruder.start(quint16(port), hello, TestWaits::reply));
    QCOMPARE(intruder.waitForEnd(TestWaits::channelLinked), OtherUserClient::Outcome::Closed);
    QCOMPARE(intruder.received(), QByteArray());
    // The user's adb still holds the phone.
    QCOMPARE(roadAdbAnswer({ QStringLiteral("-s"), device, QStringLiteral("get-state") }),
             QByteArray("device"));
}

QTEST_GUILESS_MAIN(TestAdbRoad)
#include "tst_adbroad.moc"
