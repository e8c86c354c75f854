#include "FakeAdb.h"
#include "RecordingCommandPeers.h"
#include "TempAppFolder.h"
#include "adb/AdbServerSocket.h"
#include "commands/PhoneCommandHandlers.h"

#include <QThreadPool>
#include <QtTest>

// ConnectADB: which phones get a relay port, the local adb connected to each
// on loopback, and the reply that names the ports.
namespace {
constexpr int kFeatureAdb = 64;

QStringList connects(const FakeAdb &adb)
{
    QStringList lines;
    for (const QStringList &call : adb.callsWith(QStringLiteral("connect")))
        lines << call.join(QLatin1Char(' '));
    lines.sort();
    return lines;
}

// How the user's shell reaches the phones: through the user's own adb server.
QString reachedThrough()
{
    return "\nadb reaches them through your own adb server; in your shell, first run:\n"
           "export ADB_SERVER_SOCKET="
        + AdbServerSocket::spec() + "\n";
}
} // namespace

class TestConnectAdb : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void repliesAndConnections_data();
    void repliesAndConnections();
    void firstPhoneIsConnectedBeforeTheReply();

private:
    std::unique_ptr<TempAppFolder> m_app;
    std::unique_ptr<FakeAdb> m_adb;
    std::unique_ptr<RecordingCommandPeers> m_peers;
};

void TestConnectAdb::init()
{
    m_app = std::make_unique<TempAppFolder>();
    m_adb = std::make_unique<FakeAdb>(m_app->path());
    QVERIFY(m_adb->isInstalled());
    m_peers = std::make_unique<RecordingCommandPeers>();
    m_peers->add("a", 0, kFeatureAdb);
    m_peers->add("b", 0, kFeatureAdb | 1);
    m_peers->add("plain", 0, 1 | 4);
    m_peers->add("sick", 1, kFeatureAdb);
    m_peers->add("noport", 0, kFeatureAdb);
    m_peers->add("filtered", 0, kFeatureAdb);
    // Its package offers no ADB.
    m_peers->phones["filtered"].package.feature_support = 1 | 4;
    m_peers->adbPorts = { { "a", 50001 }, { "b", 50002 }, { "filtered", 50003 } };
}

void TestConnectAdb::cleanup()
{
    // The later phones connect on the global pool.
    QThreadPool::globalInstance()->waitForDone();
    m_peers.reset();
    m_adb.reset();
    m_app.reset();
}

void TestConnectAdb::repliesAndConnections_data()
{
    QTest::addColumn<QString>("phones");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("connected");

    QTest::newRow("every phone connected")
        << "a;b"
        << "SUCCESS: connect adb command has sent.\n\nAllocated port(s):\n127.0.0.1:50001(a)\n127.0.0.1:50002(b)\n"
            + reachedThrough()
        << QStringList { "connect 127.0.0.1:50001", "connect 127.0.0.1:50002" };
    QTest::newRow("refusals, and the others listed")
        << "plain;a;sick;filtered;b"
        << "ERROR: device(s) plain;filtered don't support this feature and device(s) sick are not in normal "
           "operation.\n\nAllocated port(s):\n127.0.0.1:50001(a)\n127.0.0.1:50002(b)\n"
            + reachedThrough()
        << QStringList { "connect 127.0.0.1:50001", "connect 127.0.0.1:50002" };
    QTest::newRow("no port: named, neither connected nor listed")
        << "noport;a"
        << "ERROR: device(s) noport got no ADB port.\n\nAllocated port(s):\n127.0.0.1:50001(a)\n"
            + reachedThrough()
        << QStringList { "connect 127.0.0.1:50001" };
    QTest::newRow("nothing to connect") << "sick;plain"
                                        << "ERROR: device(s) plain don't support this feature and device(s) "
                                           "sick are not in normal operation."
                                        << QStringList();
    QTest::newRow("no phone of the model") << "x;;y" << "ERROR: unknown device(s) x;y (2 of 2 ids)." << QStringList();
    QTest::newRow("no id at all") << ";;" << "ERROR: -i/--uuid is needed." << QStringList();
}

void TestConnectAdb::repliesAndConnections()
{
    QFETCH(QString, phones);
    QFETCH(QString, reply);
    QFETCH(QStringList, connected);

    PhoneCommandHandlers handlers(m_peers.get());
    QCOMPARE(handlers.handleConnectADB(phones), reply);
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(connects(*m_adb), connected);
    // Each connect went to the user's own server, none to one on TCP.
    QCOMPARE(m_adb->servers(), FakeAdb::serversOf(connected.size(), AdbServerSocket::spec()));
}

void TestConnectAdb::firstPhoneIsConnectedBeforeTheReply()
{
    PhoneCommandHandlers handlers(m_peers.get());
    QThreadPool::globalInstance()->waitForDone();
    QVERIFY(handlers.handleConnectADB("b;a").startsWith("SUCCESS: "));
    // b's adb run has ended by now; a's may still run.
    QVERIFY(connects(*m_adb).contains("connect 127.0.0.1:50002"));

    m_peers->loggedIn = false;
    QCOMPARE(handlers.handleConnectADB("a"), QString("ERROR: user not login!"));
}

QTEST_GUILESS_MAIN(TestConnectAdb)
#include "tst_connectadb.moc"
